#include "engine/platform/SdlLibrary.h"

namespace engine {

namespace {
struct LoadedSdl : SdlLibrary {
    LoadedSdl() {
        error = SharedLibrary::Load(WILDSHOT_SDL2_SONAME, "Window: windows and links cannot open",
                                    [this](SharedLibrary &sdl) { WILDSHOT_SDL_FUNCTIONS(WILDSHOT_LIBRARY_BIND) });
    }
};
} // namespace

const SdlLibrary &SdlLibrary::Get() {
    // Never closed: SDL's own exit handlers may still run from statics torn down at exit.
    static const LoadedSdl *sdl = new LoadedSdl;
    return *sdl;
}

} // namespace engine
