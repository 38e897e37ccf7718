/*
 * Two pop-ups with the same flow: the yes button asks for a rewarded advert, or calls the callback
 * directly when isceshi is true, and the callback does the work and pops the panel. They reach the
 * aquarium through TrophyPanel::Single and skip the tank's part when there is none. Each listens
 * for its own event from Start to OnDestroy, handing listening_ to both calls.
 */
#include "game/menu/TrophyDialogs.h"

#include "engine/core/Debug.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/menu/AquariumClock.h"
#include "game/menu/MenuUi.h"
#include "game/menu/TrophyPanel.h"
#include "game/stage/GameManager.h"

namespace game {

void RefreshTrophyPanel::Start() {
    menu::BindClick(btn_AD, this, &RefreshTrophyPanel::btn_YesClick);
    menu::BindClick(btn_No, this, &RefreshTrophyPanel::btn_NoClick);
    menu::Listen(EventTypeEnum::ADAddenergy, this, &RefreshTrophyPanel::Ad11CallBack, listening_);
}

void RefreshTrophyPanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::ADAddenergy, this, &RefreshTrophyPanel::Ad11CallBack, listening_);
}

void RefreshTrophyPanel::btn_YesClick() {
    if (GameManager::Instance().isceshi())
        Ad11CallBack();
    else
        GameManager::Instance().ShowRewardAD(static_cast<int>(EventTypeEnum::ADAddenergy));
}

void RefreshTrophyPanel::Ad11CallBack() {
    SaveData &save = *SaveData::Instance();
    // The counters are set to the maximum, not raised by it, so whatever was left does not add up.
    save.oxygen_frequency = save.food1_frequency = save.food2_frequency = menu::kCounterMax;
    // updatedata redraws the tank's gauges from the save, so it must follow the refill.
    if (TrophyPanel *tank = TrophyPanel::Single())
        tank->updatedata();
    UIManager::Instance().PopPanel(gameObject().name());
}

void RefreshTrophyPanel::btn_NoClick() { UIManager::Instance().PopPanel(gameObject().name()); }

void ReviveFish::Start() {
    menu::BindClick(btn_Yes, this, &ReviveFish::click_yes);
    menu::BindClick(btn_No, this, &ReviveFish::click_no);
    menu::Listen(EventTypeEnum::ADRevive, this, &ReviveFish::Ad2CallBack, listening_);
}

void ReviveFish::OnDestroy() {
    menu::StopListening(EventTypeEnum::ADRevive, this, &ReviveFish::Ad2CallBack, listening_);
}

void ReviveFish::click_yes() {
    if (GameManager::Instance().isceshi())
        Ad2CallBack();
    else
        GameManager::Instance().ShowRewardAD(static_cast<int>(EventTypeEnum::ADRevive));
}

void ReviveFish::Ad2CallBack() {
    engine::Debug::Log("走了回调——————————————————————————————");
    UIManager::Instance().PopPanel(gameObject().name());
    // The dialog holds no fish of its own: revive acts on the fish whose id is the tank's
    // Selectid.
    if (TrophyPanel *tank = TrophyPanel::Single())
        tank->revive();
}

void ReviveFish::click_no() {
    if (TrophyPanel *tank = TrophyPanel::Single())
        tank->cline();
    UIManager::Instance().PopPanel(gameObject().name());
}

} // namespace game
