// A headless launch of the game as the program makes it, on a data folder whose save has some levels done: the next
// level's stage scene loads behind the menu. For the content tools and the whole-game benchmark.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "game/Game.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/IOHelper.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/foundation/save/SaveManager.h"

namespace savelaunch {

/// Drops the records held in memory, so the next launch reads the save file.
inline void ForgetRecords() {
    game::SaveData::ResetInstance();
    game::SaveData2::ResetForTests();
    game::SaveManager::donsave = false;
}

/// Boots engine and game headless (no render frames) and writes a save with `completeLevel` levels done into the
/// persistent data folder; LoadScene("Main") then starts the launch.
inline void Boot(int completeLevel) {
    engine::Boot();
    game::RegisterGameTypes();
    ForgetRecords();
    std::filesystem::create_directories(game::GameDefines::SAVEDATA_DIRECTORY());
    game::SaveData &record = game::SaveData::GetDefaultSaveData();
    record.CompleteLevel(completeLevel);
    (void)game::IOHelper::SetData(game::GameDefines::SAVEDATA_FILENAME(), record);
    ForgetRecords();
    engine::RenderSystem::InstallNull(false);
    engine::SceneManager::SetSceneBuilder(
        [](const std::string &name, engine::Scene &into) { return engine::SceneFile::LoadScene(name, into); });
}

/// Ends the launch as the program quits.
inline void Quit() {
    engine::Engine::NotifyQuit();
    engine::Engine::Reset();
    ForgetRecords();
}

} // namespace savelaunch
