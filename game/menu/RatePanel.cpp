/*
 * Runs the rating prompt as two views in one pop-up: Yes opens the store page, records the rating
 * in the save and swaps the question for the reward view, where Get pays the coins and closes the
 * panel. No closes it without touching the save. Entering the panel also clears the trophy flag on
 * GameManager.
 */
#include "game/menu/RatePanel.h"

#include "engine/BuildSettings.h"
#include "engine/platform/UrlOpener.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/menu/MenuRules.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/stage/GameManager.h"

namespace game {

std::string RatePanel::StorePage() { return menu::StorePageUrl(engine::build::kStoreHost, engine::build::kAppId); }

void RatePanel::Start() {
    menu::BindClick(btn_Yes, this, &RatePanel::btn_YesClick);
    menu::BindClick(btn_No, this, &RatePanel::btn_NoClick);
    menu::BindClick(btn_Get, this, &RatePanel::btn_GetClick);
}

void RatePanel::OnEnter() {
    UIBase::OnEnter();
    SetData();
}

void RatePanel::SetData() { GameManager::Instance().SetGetTrophy(false); }

void RatePanel::btn_YesClick() {
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
    engine::UrlOpener::Open(StorePage());
    SaveData::Instance()->RatedGame(true);
    // Both views belong to the same panel, so the question has to be hidden as the reward appears.
    menu::SetShown(RateObj, false);
    menu::SetShown(RewardObj, true);
}

void RatePanel::btn_GetClick() {
    UIController::Instance().AddMoney(kReward, kRewardCoins);
    UIManager::Instance().PopPanel(gameObject().name());
}

void RatePanel::btn_NoClick() {
    UIManager::Instance().PopPanel(gameObject().name());
    AudioManager::Instance().PlaySound(AudioType::按钮点击);
}

} // namespace game
