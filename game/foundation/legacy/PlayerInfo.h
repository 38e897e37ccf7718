// The record of the older player-info file.
#pragma once

#include <string>
#include <vector>

namespace game {

/// The player's progress as the older player-info file keeps it; fields in file order.
class PlayerInfo {
  public:
    int wave = 0;
    int age = 0;
    int mainWeapon = 0;
    int subWeapon = 0;
    bool BGMMute = false;
    bool AudioMute = false;
    float limit = 0;
    int money = 0;
    std::vector<int> playerWeaponList;
    int Level = 0;
    int Exp = 0;
    std::vector<int> MissionSNumList;
    std::vector<int> SkillLevelList;
    std::vector<int> SkillPool;
    std::vector<int> WeaponLevelList;
    bool FirstEnterGame = false;
    std::string LastGainTime;
    std::string LastDailyGainTime;
    int ReviveCoins = 0;

    /// Visits every field in file order, for the JSON and binary forms.
    template <class F> void Fields(F &f) {
        f("wave", wave);
        f("age", age);
        f("mainWeapon", mainWeapon);
        f("subWeapon", subWeapon);
        f("BGMMute", BGMMute);
        f("AudioMute", AudioMute);
        f("limit", limit);
        f("money", money);
        f("playerWeaponList", playerWeaponList);
        f("Level", Level);
        f("Exp", Exp);
        f("MissionSNumList", MissionSNumList);
        f("SkillLevelList", SkillLevelList);
        f("SkillPool", SkillPool);
        f("WeaponLevelList", WeaponLevelList);
        f("FirstEnterGame", FirstEnterGame);
        f("LastGainTime", LastGainTime);
        f("LastDailyGainTime", LastDailyGainTime);
        f("ReviveCoins", ReviveCoins);
    }

    bool operator==(const PlayerInfo &) const = default;
};

} // namespace game
