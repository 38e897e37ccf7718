// The wildshot program: registers the engine's and the game's types, loads the first scene and runs the frame loop.
#include <cstdio>
#include <string>

#include "AppOptions.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace game {
void RegisterGameTypes();
}

namespace {

/// The scene the program starts on.
constexpr const char *kFirstScene = "Main";

} // namespace

int main(int argc, char **argv) {
    std::string error;
    auto options = app::AppOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "wildshot: %s\n%s", error.c_str(), app::AppOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::AppOptions::Usage(), stdout);
        return 0;
    }
    if (!options->headless) {
        std::fputs("wildshot: the windowed mode is not built yet; run with --headless\n", stderr);
        return 2;
    }

    if (!options->dataDir.empty())
        engine::Platform::SetPersistentDataPath(options->dataDir);
    if (!options->contentDir.empty())
        engine::Resources::SetRoot(options->contentDir);

    // Every area with components registers them; the game's own come last.
    engine::RegisterAllEngineTypes();
    game::RegisterGameTypes();
    engine::InstallFrameServices();

    // The first scene must load: a broken or missing one stops the program.
    bool firstSceneBuilt = false;
    engine::SceneManager::SetSceneBuilder([&](const std::string &name, engine::Scene &into) {
        bool ok = engine::SceneFile::LoadScene(name, into);
        if (name == kFirstScene)
            firstSceneBuilt = ok;
        return ok;
    });
    engine::SceneManager::LoadScene(kFirstScene);
    engine::Engine::StepFrame(options->step);
    if (!firstSceneBuilt) {
        engine::Debug::LogErrorf("wildshot: the first scene \"{}\" could not be loaded from {}", kFirstScene,
                                 (engine::Resources::Root() / engine::SceneFile::ScenePath(kFirstScene)).string());
        engine::Engine::Reset();
        return 1;
    }

    for (long long frame = 1; !engine::Engine::QuitRequested() && (!options->frames || frame < *options->frames);
         ++frame) {
        engine::Engine::StepFrame(options->step);
    }
    engine::Engine::NotifyQuit();
    engine::Engine::Reset();
    return 0;
}
