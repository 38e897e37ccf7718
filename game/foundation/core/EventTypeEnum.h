// Codes of the broadcasts that pass between screens; 1 to 12 are the reward codes of rewarded adverts.
#pragma once

namespace game {

/// Broadcast codes; the numbers are fixed.
enum class EventTypeEnum {
    AddScore = 0,
    AdDoubleLevelReward = 1,
    AdRespawn = 2,
    AdRefreshTrophy = 3,
    AdFreeWeapon = 4,
    AdOnlineRevenue = 5,
    AdFreeMoney = 6,
    AdTryWeapon = 7,
    AdRookieWeapon = 8,
    AdLuckyWheel = 9,
    ADRevive = 10,
    ADAddenergy = 11,
    ADTurnTable = 12,
    ShowTips = 13,
    Text_BulletNumByString = 16,
    LaunchStart = 18,
    LaunchReadtOStart = 19,
    LoadFlyAnimal = 20,
    InitializeAD = 21,
};

/// The member's name ("AddScore"), or its number for a value that names no member.
const char *EventTypeName(EventTypeEnum code);

} // namespace game
