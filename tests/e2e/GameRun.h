// Boots the real game headless on the shipped content, through the game fixture's boot, for whole-game tests.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/IOHelper.h"
#include "game/foundation/save/SaveData.h"
#include "tests/support/GameFixture.h"

namespace e2e {

/// Simulated seconds per frame, as the headless program steps by default.
constexpr double kFrame = 0.02;

/// How a launch is set up.
struct Boot {
    /// Seed of the engine's random generator. The stage scenes reseed it from the clock, which runs simulated here,
    /// so every launch draws the same animals and moves either way.
    int seed = 1;
    /// Adds an event system when the first scene brings none, so taps on the screen reach the buttons.
    bool standInEventSystem = true;
};

/// One launch of the game on a data folder: loads the first scene and runs frames; Quit ends the launch.
class GameRun {
  public:
    explicit GameRun(const std::filesystem::path &dataDir, Boot boot = {}) {
        engine::Platform::SetPersistentDataPath(dataDir);
        testsupport::BootGame();
        engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>())->FallBackTo(boot.seed);
        engine::SceneManager::LoadScene("Main");
        engine::Engine::StepFrame(kFrame);
        // The scene loads in that first frame; without an event system of its own no tap would reach a button.
        if (boot.standInEventSystem && engine::GameObject::FindObjectsOfType<engine::EventSystem>().empty()) {
            engine::GameObject &events = engine::GameObject::Create("EventSystem");
            engine::GameObject::DontDestroyOnLoad(&events);
            events.AddComponent<engine::EventSystem>();
        }
    }
    ~GameRun() { Quit(); }

    void Frames(int n) { engine::Engine::StepFrames(n, kFrame); }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    /// Quits as the program does: the quit notification, then everything is torn down.
    void Quit() {
        if (quit_)
            return;
        quit_ = true;
        engine::Engine::NotifyQuit();
        engine::Engine::Reset();
        testsupport::ForgetSavedRecords();
    }

  private:
    bool quit_ = false;
};

/// Writes a save file of a player who has completed `completeLevel` levels, as an earlier launch would have.
inline void WriteSave(const std::filesystem::path &dataDir, int completeLevel) {
    engine::Platform::SetPersistentDataPath(dataDir);
    std::filesystem::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
    game::SaveData &record = game::SaveData::GetDefaultSaveData();
    record.CompleteLevel(completeLevel);
    game::IOHelper::SetData(game::GameDefines::SAVEDATA_FILENAME(), record);
    game::SaveData::ResetInstance();
}

/// A fresh data folder for one test, removed afterwards; named after the process too, so runs of other builds at
/// the same time keep out of it.
class TempDataDir {
  public:
    explicit TempDataDir(const std::string &name)
        : path_(std::filesystem::temp_directory_path() / ("wildshot-e2e-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDataDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace e2e
