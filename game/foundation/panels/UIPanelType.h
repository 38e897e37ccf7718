// The panel kinds; a member's name is its template's resource name under "Prefabs/UI/".
#pragma once
#include <optional>
#include <string>

namespace game {

/// Panel kinds with their fixed numbers.
enum class UIPanelType {
    ShopPanel = 0,
    TrophyPanel = 1,
    StagePanel = 2,
    WeaponPanel = 3,
    SettingPanel = 4,
    RankPanel = 5,
    PlayerInfoPanel = 6,
    BattlePanel = 7,
    FailPanel = 8,
    SuccessPanel = 9,
    TipsPanel = 10,
    SuperWeaponPanel = 11,
    RatePanel = 12,
    RefreshTrophyPanel = 13,
    OnlineRevenuePanel = 15,
    TryWeaponPanel = 16,
    RookiePanel = 17,
    LuckyWheelPanel = 18,
    HookPanel = 19,
    Revive = 20,
    StartShip = 21,
    MaxAskPanel = 22,
};

/// The member's name ("RankPanel"); the number as text for a value that names no member.
std::string UIPanelTypeName(UIPanelType type);
/// The name of the object made from the kind's template ("RankPanel(Clone)").
std::string UIPanelObjectName(UIPanelType type);

} // namespace game
