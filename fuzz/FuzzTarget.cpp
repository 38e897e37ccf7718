/*
 * Holds what the fuzz targets share: the list their registrars fill during static initialisation,
 * a scratch folder, and an engine start that takes effect once per process.
 */
#include "fuzz/FuzzTarget.h"

#include <fstream>

#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"

namespace fuzz {

std::vector<Target> &Targets() {
    // Built on the first call, so a registrar in another source file can add to it before main,
    // whatever order the files initialise in.
    static std::vector<Target> targets;
    return targets;
}

const std::filesystem::path &ScratchDir() {
    static const std::filesystem::path dir = [] {
        // The process id keeps fuzzers running side by side out of each other's files.
        auto d = std::filesystem::temp_directory_path() / ("wildshot-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void WriteFile(const std::filesystem::path &file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BootOnce() {
    static bool booted = false;
    if (booted)
        return;
    booted = true;
    // Millions of inputs are refused with an error line each: only a crash may speak.
    engine::Debug::SetEnabled(false);
    engine::Platform::SetPersistentDataPath(ScratchDir() / "data");
    engine::Resources::SetRoot(WILDSHOT_CONTENT_DIR);
    engine::Boot();
    game::RegisterGameTypes();
    engine::RenderSystem::InstallNull();
}

} // namespace fuzz
