/*
 * Panel kinds become the strings that tie the enum to templates and scene objects. UIManager
 * appends the kind name to the UI prefab directory to load a template, and the object name has the
 * form that PopPanel and RemovePanel compare. Renaming a template or a string here without the
 * other breaks the loading of that kind.
 */
#include "game/foundation/panels/UIPanelType.h"

namespace game {

std::string UIPanelTypeName(UIPanelType type) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a kind added to the enum but not here.
    switch (type) {
    case UIPanelType::ShopPanel:
        return "ShopPanel";
    case UIPanelType::TrophyPanel:
        return "TrophyPanel";
    case UIPanelType::StagePanel:
        return "StagePanel";
    case UIPanelType::WeaponPanel:
        return "WeaponPanel";
    case UIPanelType::SettingPanel:
        return "SettingPanel";
    case UIPanelType::RankPanel:
        return "RankPanel";
    case UIPanelType::PlayerInfoPanel:
        return "PlayerInfoPanel";
    case UIPanelType::BattlePanel:
        return "BattlePanel";
    case UIPanelType::FailPanel:
        return "FailPanel";
    case UIPanelType::SuccessPanel:
        return "SuccessPanel";
    case UIPanelType::TipsPanel:
        return "TipsPanel";
    case UIPanelType::SuperWeaponPanel:
        return "SuperWeaponPanel";
    case UIPanelType::RatePanel:
        return "RatePanel";
    case UIPanelType::RefreshTrophyPanel:
        return "RefreshTrophyPanel";
    case UIPanelType::OnlineRevenuePanel:
        return "OnlineRevenuePanel";
    case UIPanelType::TryWeaponPanel:
        return "TryWeaponPanel";
    case UIPanelType::RookiePanel:
        return "RookiePanel";
    case UIPanelType::LuckyWheelPanel:
        return "LuckyWheelPanel";
    case UIPanelType::HookPanel:
        return "HookPanel";
    case UIPanelType::Revive:
        return "Revive";
    case UIPanelType::StartShip:
        return "StartShip";
    case UIPanelType::MaxAskPanel:
        return "MaxAskPanel";
    }
    // Reached only by numbers without a member: 14, which the enum skips, gives "14".
    return std::to_string(static_cast<int>(type));
}

// Must equal the name that Instantiate gives a copy, so Revive becomes "Revive(Clone)".
std::string UIPanelObjectName(UIPanelType type) { return UIPanelTypeName(type) + "(Clone)"; }

} // namespace game
