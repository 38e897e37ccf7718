/*
 * Pays coins in two ways, both through UIController::AddMoney: a daily gift governed by the claim
 * time in the save, and a random amount for an advert. The advert button asks GameManager to show
 * one under the AdFreeMoney event, and Ad6CallBack, listening for that event from Start to
 * OnDestroy, pays out. When isceshi is true the callback runs at once without an advert.
 */
#include "game/menu/ShopPanel.h"

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/foundation/save/SaveData.h"
#include "game/menu/MenuRules.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/stage/GameManager.h"

namespace game {

void ShopPanel::Start() {
    menu::BindClick(close, this, &ShopPanel::DownShow);
    menu::BindClick(btn_Free, this, &ShopPanel::btn_FreeClick);
    menu::BindClick(btn_AdFree, this, &ShopPanel::btn_AdFreeClick);
    engine::Debug::Log("Daily gift last claimed " + SaveData::Instance()->gotDailyFreeGift.ToIso());
    CheckDailyGift();
    menu::Listen(EventTypeEnum::AdFreeMoney, this, &ShopPanel::Ad6CallBack, listening_);
    menu::SetShown(text_No, false);
    menu::SetShown(text_Yes, false);
}

void ShopPanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::AdFreeMoney, this, &ShopPanel::Ad6CallBack, listening_);
}

void ShopPanel::CheckDailyGift() {
    const bool claimed = menu::DailyGiftClaimed(SaveData::Instance()->gotDailyFreeGift, menu::LocalNow());
    menu::SetShown(btn_Free, !claimed);
    menu::SetShown(obj_Received, claimed);
}

void ShopPanel::btn_FreeClick() {
    UIController::Instance().AddMoney(kDailyGift, kGiftCoins);
    // The claim time must be stored before CheckDailyGift, which reads it back to swap the button
    // for the received mark.
    SaveData::Instance()->gotDailyFreeGift = menu::LocalNow();
    CheckDailyGift();
}

void ShopPanel::btn_AdFreeClick() {
    if (GameManager::Instance().isceshi())
        Ad6CallBack();
    else
        GameManager::Instance().ShowRewardAD(static_cast<int>(EventTypeEnum::AdFreeMoney));
}

void ShopPanel::Ad6CallBack() {
    engine::Debug::Log("获取免费金币________________________________");
    // The upper bound is exclusive, hence the + 1: Range(100, 1001) gives 100 to 1000.
    const int amount = engine::Random::Range(kAdMin, kAdMax + 1);
    if (obj_MoneyTween) {
        // The search includes inactive children, as the label is filled before its object is
        // switched on.
        if (auto *label = obj_MoneyTween->GetComponentInChildren<engine::Text>(true))
            label->SetText("+" + std::to_string(amount));
        obj_MoneyTween->SetActive(true);
    }
    UIController::Instance().AddMoney(amount, kAdCoins);
}

void ShopPanel::UpShow() { UIController::Instance().SlideUp(*this); }

void ShopPanel::DownShow() { UIController::Instance().SlideDown(*this); }

} // namespace game
