// Registers the main menu's component types, so the first scene and the menu's templates can name them.
#include "engine/scene/ComponentRegistry.h"
#include "game/menu/AquariumFish.h"
#include "game/menu/HookPanel.h"
#include "game/menu/LayoutElementTween.h"
#include "game/menu/LuckyWheel.h"
#include "game/menu/MainButtonTween.h"
#include "game/menu/MaxAskPanel.h"
#include "game/menu/OnlineRevenuePanel.h"
#include "game/menu/PlayerInfoPanel.h"
#include "game/menu/RankPanel.h"
#include "game/menu/RatePanel.h"
#include "game/menu/SettingPanel.h"
#include "game/menu/ShopPanel.h"
#include "game/menu/TrophyDialogs.h"
#include "game/menu/TrophyItem.h"
#include "game/menu/TrophyPanel.h"
#include "game/menu/WeaponItem.h"
#include "game/menu/WeaponOffers.h"
#include "game/menu/WeaponPanel.h"

namespace game {

// Ties each component class to the text name under which scenes and templates ask for it, so it
// has to run before the first of them is loaded. Each string repeats its class name; changing one
// means changing the data that uses it. A new menu component needs its header included above and a
// line here.
void RegisterMenuTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<MainButtonTween>("MainButtonTween");
    // Registered along with the tab bar because MainButtonTween looks this component up on its
    // items and skips the resizing of a tab that lacks it.
    ComponentRegistry::Register<LayoutElementTween>("LayoutElementTween");
    ComponentRegistry::Register<ShopPanel>("ShopPanel");
    ComponentRegistry::Register<OnlineRevenuePanel>("OnlineRevenuePanel");
    ComponentRegistry::Register<WeaponPanel>("WeaponPanel");
    ComponentRegistry::Register<WeaponItem>("WeaponItem");
    ComponentRegistry::Register<SettingPanel>("SettingPanel");
    ComponentRegistry::Register<PlayerInfoPanel>("PlayerInfoPanel");
    ComponentRegistry::Register<RatePanel>("RatePanel");
    ComponentRegistry::Register<MaxAskPanel>("MaxAskPanel");
    ComponentRegistry::Register<RookiePanel>("RookiePanel");
    ComponentRegistry::Register<SuperWeaponPanel>("SuperWeaponPanel");
    ComponentRegistry::Register<TryWeaponPanel>("TryWeaponPanel");
    ComponentRegistry::Register<HookPanel>("HookPanel");
    ComponentRegistry::Register<LuckyWheelPanel>("LuckyWheelPanel");
    // The turntable needs both this overlay and the wheel below: the overlay's turntable field
    // refers to the wheel, and without it the advert event starts no spin.
    ComponentRegistry::Register<TurntablePanel>("TurntablePanel");
    ComponentRegistry::Register<Turntable_table>("Turntable_table");
    ComponentRegistry::Register<RankPanel>("RankPanel");
    ComponentRegistry::Register<RankItem>("RankItem");
    ComponentRegistry::Register<TrophyItem>("TrophyItem");
    ComponentRegistry::Register<TrophyListItem>("TrophyListItem");
    ComponentRegistry::Register<RefreshTrophyPanel>("RefreshTrophyPanel");
    ComponentRegistry::Register<ReviveFish>("ReviveFish");
    // This name and showfish further down differ only by the underscore but belong to two separate
    // classes, so the strings must be kept exact.
    ComponentRegistry::Register<show_fish>("show_fish");
    ComponentRegistry::Register<foodbasic>("foodbasic");
    ComponentRegistry::Register<TrophyFishUI>("TrophyFishUI");
    ComponentRegistry::Register<TrophyShowMoney>("TrophyShowMoney");
    ComponentRegistry::Register<showfish>("showfish");
    ComponentRegistry::Register<showfishtex>("showfishtex");
    ComponentRegistry::Register<TrophyPanel_texture>("TrophyPanel_texture");
}

} // namespace game
