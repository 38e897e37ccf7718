// The wildshot program: registers the engine's and the game's types, loads the first scene and runs the frame loop.
#include <cstdio>
#include <string>

#include "AppOptions.h"
#include "FrameTimeReadout.h"
#include "WindowDisplay.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "game/Game.h"
#include "game/services/ScriptedAdvert.h"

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
    // The service demo has a service root of its own and never runs beside the game's.
    const char *firstScene = game::FirstScene(options->serviceDemo);
    if (!firstScene) {
        std::fprintf(stderr, "wildshot: --service-demo is a developer tool; this release build has none\n");
        return 2;
    }
    if (!options->dataDir.empty())
        engine::Platform::SetPersistentDataPath(options->dataDir);
    if (!options->contentDir.empty())
        engine::Resources::SetRoot(options->contentDir);
    engine::DeepLinkPlugin::SetLaunchLink(options->deepLink);

    // The engine's areas (types, frame services, resets), then the game's types.
    engine::Boot();
    game::RegisterGameTypes();

    // A window with the GL renderer, or headless with the null one (offscreen GL for a screenshot).
    app::WindowDisplay display;
    if (!display.Open(options->headless, options->screenshot, options->windowWidth, options->windowHeight))
        return 1;
    // A window plays real sound (OpenAL, or the silent device when there is no sound hardware); headless is silent.
    if (!options->headless)
        engine::AudioSystem::SetBackend(engine::AudioBackend::Default);
    // In a window the advert stand-in shows its adverts as cards to watch and close; headless runs are scripted.
    game::ScriptedAdvert::Get().showCard = !options->headless;

    // The first scene must load: a broken or missing one stops the program.
    bool firstSceneBuilt = false;
    engine::SceneManager::SetSceneBuilder([&](const std::string &name, engine::Scene &into) {
        bool ok = engine::SceneFile::LoadScene(name, into);
        if (name == firstScene)
            firstSceneBuilt = ok;
        return ok;
    });
    app::FrameTimeReadout frameTime;
    if (options->showFrameTime)
        frameTime.Start();
    engine::SceneManager::LoadScene(firstScene);
    display.Frame(options->step);
    if (!firstSceneBuilt) {
        engine::Debug::LogErrorf("wildshot: the first scene \"{}\" could not be loaded from {}", firstScene,
                                 (engine::Resources::Root() / engine::SceneFile::ScenePath(firstScene)).string());
        display.Close();
        engine::Engine::Reset();
        return 1;
    }

    for (long long frame = 1; !engine::Engine::QuitRequested() && (!options->frames || frame < *options->frames);
         ++frame) {
        display.Frame(options->step);
    }
    bool shown = display.Close();
    engine::Engine::NotifyQuit();
    engine::Engine::Reset();
    return shown ? 0 : 1;
}
