/*
 * Keeps a live player-info record in memory and copies it to the enciphered file. Awake registers
 * the component, seeds a missing file with the first-launch record and calls Load, which fills
 * playerInfo_ from disk or falls back to that same record. After that, changes arrive as whole
 * records through DataRe and reach the disk through ManualSave, which the quit and pause
 * notifications also call. Get and Awake share one cached reference, so either may be the first to
 * fill it.
 */
#include "game/foundation/legacy/SaveManangr.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/foundation/legacy/Constant.h"
#include "game/foundation/legacy/LegacyIOhelper.h"
#include "game/foundation/save/IOHelper.h"

namespace game {

namespace {

engine::Ref<SaveManangr> &Cache() {
    // A function-local static is built on the first call, so it does not depend on the
    // initialisation order of other source files.
    static engine::Ref<SaveManangr> cache;
    return cache;
}

/// Moves an unreadable player-info file aside so a later save cannot overwrite the player's bytes.
void KeepAside(const std::string &file, const std::string &reason) {
    auto aside = IOHelper::KeepAside(file);
    if (!aside) {
        engine::Debug::LogError(fmt::format("player info {} is unreadable ({}) and could not be kept aside: {}", file,
                                            reason, aside.Error()));
    } else {
        engine::Debug::LogError(
            fmt::format("player info {} is unreadable ({}); kept as {}", file, reason, aside.Value()));
    }
}

} // namespace

SaveManangr &SaveManangr::Get() {
    if (!Cache()) {
        engine::GameObject &go = engine::GameObject::Create("SaveMananger");
        Cache() = engine::Ref<SaveManangr>(go.AddComponent<SaveManangr>());
    }
    return *Cache().Get();
}

game::PlayerInfo SaveManangr::FirstLaunchPlayerInfo() {
    game::PlayerInfo info;
    info.wave = 1;
    info.mainWeapon = 2;
    info.subWeapon = 1;
    info.BGMMute = false;
    info.AudioMute = false;
    info.limit = 0.5f;
    info.money = 0;
    info.playerWeaponList = {1, 1, 0, 0, 0, 0};
    info.Level = 1;
    info.Exp = 0;
    info.FirstEnterGame = true;
    info.ReviveCoins = 3;
    return info;
}

std::string SaveManangr::FileName() { return Constant::SavePaht() + Constant::DataName; }

void SaveManangr::Awake() {
    // The first component to wake keeps the slot; a later one still loads its own record but does
    // not take the slot over.
    if (!Cache())
        Cache() = engine::Ref<SaveManangr>(this);
    const std::string folder = Constant::SavePaht();
    if (auto made = IOhelper::CreateDiretore(folder); !made)
        engine::Debug::LogError(made.Error());
    // A folder at this path counts as taken, so no first-launch record is written there and Load
    // deals with it instead.
    if (!IOhelper::GetIsFileExists(FileName()) && !IOhelper::GetIsDirectoryExists(FileName())) {
        if (auto written = IOhelper::SetData(folder, FirstLaunchPlayerInfo()); !written)
            engine::Debug::LogError("player info not written: " + written.Error());
    }
    Load();
    engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void SaveManangr::Load() {
    const std::string file = FileName();
    if (IOhelper::GetIsDirectoryExists(file)) {
        // The current save's folder sits where this file would be; leave it alone and keep the record in memory.
        engine::Debug::LogError(file + " is the save folder, not a player-info file; the player info stays unsaved");
        playerInfo_ = FirstLaunchPlayerInfo();
        return;
    }
    auto read = IOhelper::GteData<game::PlayerInfo>(Constant::SavePaht());
    if (read) {
        playerInfo_ = std::move(read).Value();
        return;
    }
    // The file exists yet could not be read or parsed, so its bytes are moved away before a later
    // ManualSave writes to this path; with no file there is nothing to keep.
    if (IOhelper::GetIsFileExists(file)) {
        KeepAside(file, read.Error());
    } else {
        engine::Debug::LogError("player info not read: " + read.Error());
    }
    // Either way the first-launch record takes over, held in memory until the next save.
    playerInfo_ = FirstLaunchPlayerInfo();
}

void SaveManangr::OnApplicationQuit() { ManualSave(); }

void SaveManangr::OnApplicationPause(bool) { ManualSave(); }

engine::Status SaveManangr::ManualSave() {
    auto written = IOhelper::SetData(Constant::SavePaht(), playerInfo_);
    if (!written)
        engine::Debug::LogError("player info not saved: " + written.Error());
    return written;
}

void SaveManangr::DataRe(game::PlayerInfo info) { playerInfo_ = std::move(info); }

void SaveManangr::InstanceObj() { engine::Debug::Log("~~~~~~~~~~~~"); }

} // namespace game
