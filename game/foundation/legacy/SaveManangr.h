// Keeper of the older player-info file. Nothing in the game creates it: the current save is SaveManager's.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/files/Result.h"
#include "game/foundation/legacy/PlayerInfo.h"

namespace game {

/// Loads the player info at creation (writing the first-launch record when the file is missing) and writes it on
/// quit, on every pause notification and on request.
class SaveManangr : public engine::Behaviour {
  public:
    /// The manager, made on first use on a new object named "SaveMananger".
    static SaveManangr &Get();
    /// The record written when there is no player-info file yet.
    static game::PlayerInfo FirstLaunchPlayerInfo();
    /// The player-info file: Constant::SavePaht() + "/Data".
    static std::string FileName();

    template <class F> void Fields(F &) {}

    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    /// Writes the player info now; a failure is logged and returned, and the previous file stays.
    engine::Status ManualSave();
    /// Replaces the player info.
    void DataRe(game::PlayerInfo info);
    /// The live player info.
    const game::PlayerInfo &PlayerInfo() const { return playerInfo_; }
    /// Replaces the player info.
    void PlayerInfo(game::PlayerInfo info) { DataRe(std::move(info)); }
    /// Writes the marker line "~~~~~~~~~~~~" to the log.
    void InstanceObj();

  private:
    void Load();
    game::PlayerInfo playerInfo_ = FirstLaunchPlayerInfo();
};

} // namespace game
