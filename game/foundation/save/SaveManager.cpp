#include "game/foundation/save/SaveManager.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/files/FileIO.h"
#include "game/foundation/save/GameDefines.h"
#include "game/foundation/save/IOHelper.h"
#include "game/foundation/save/SaveData.h"

namespace game {

bool SaveManager::donsave = false;

namespace {

/// Moves an unreadable save file out of the way so the player's bytes are kept for recovery.
void SetAside(const std::string &file, const std::string &reason) {
    auto aside = IOHelper::KeepAside(file);
    if (!aside) {
        // A write would replace the player's bytes: this run saves nothing.
        SaveManager::donsave = true;
        engine::Debug::LogError(fmt::format("save file {} is unreadable ({}) and could not be kept aside: {}; "
                                            "starting on a new record that this run will not save",
                                            file, reason, aside.Error()));
    } else {
        engine::Debug::LogError(fmt::format("save file {} is unreadable ({}); kept as {}, starting on a new record",
                                            file, reason, aside.Value()));
    }
}

/// True when something that is no file (a folder, a device) holds the save file's name.
bool SomethingElseInTheWay(const std::string &file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

/// Deletes what a write killed half-way left in the save folder (only files older than this run).
void RemoveLeftovers() { engine::FileIO::RemoveLeftoverTemporaries(GameDefines::SAVEDATA_DIRECTORY()); }

} // namespace

void SaveManager::Save() {
    if (donsave)
        return;
    SaveData *record = SaveData::Instance();
    if (!record)
        return;
    auto status = IOHelper::SetData(GameDefines::SAVEDATA_FILENAME(), *record);
    if (!status)
        engine::Debug::LogError("save failed: " + status.Error());
}

SaveData &SaveManager::LoadLiveRecord() {
    RemoveLeftovers();
    const std::string file = GameDefines::SAVEDATA_FILENAME();
    if (SomethingElseInTheWay(file)) {
        SetAside(file, "it is not a file");
        return SaveData::GetDefaultSaveData();
    }
    if (!IOHelper::IsFileExists(file)) {
        engine::Debug::LogError(fmt::format("save file {} is missing; starting on a new record", file));
        return SaveData::GetDefaultSaveData();
    }
    auto read = IOHelper::GetData(file);
    if (read && read.Value())
        return SaveData::SetInstance(std::move(*std::move(read).Value()));
    SetAside(file, read ? "the file is empty" : read.Error());
    return SaveData::GetDefaultSaveData();
}

void SaveManager::Awake() {
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    const std::string dir = GameDefines::SAVEDATA_DIRECTORY();
    if (auto s = IOHelper::CreateDirectory(dir); !s)
        engine::Debug::LogError(s.Error());
    RemoveLeftovers();
    const std::string file = GameDefines::SAVEDATA_FILENAME();
    engine::Debug::Log(file);
    if (!IOHelper::IsFileExists(file)) {
        // A folder in the save's place is set aside (one line) before the first record is written.
        SaveData &record = SomethingElseInTheWay(file) ? LoadLiveRecord() : SaveData::GetDefaultSaveData();
        if (donsave)
            return;
        if (auto s = IOHelper::SetData(file, record); !s)
            engine::Debug::LogError("save failed: " + s.Error());
    }
}

void SaveManager::OnApplicationQuit() { Save(); }

void SaveManager::OnApplicationFocus(bool) { Save(); }

} // namespace game
