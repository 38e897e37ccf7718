/*
 * Pays out the revenue held in GameManager, once for a plain refusal and doubled after an advert.
 * Both ways end in Collect, which empties the stored amount and closes the pop-up.
 */
#include "game/menu/OnlineRevenuePanel.h"

#include "game/foundation/panels/UIManager.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"
#include "game/stage/GameManager.h"

namespace game {

// Binding here and not in OnEnter keeps repeated entries from adding the same handlers again.
void OnlineRevenuePanel::Start() {
    menu::BindClick(btn_AD, this, &OnlineRevenuePanel::btn_YesClick);
    menu::BindClick(btn_No, this, &OnlineRevenuePanel::btn_NoClick);
    menu::Listen(EventTypeEnum::AdOnlineRevenue, this, &OnlineRevenuePanel::Ad5CallBack, listening_);
}

void OnlineRevenuePanel::OnDestroy() {
    menu::StopListening(EventTypeEnum::AdOnlineRevenue, this, &OnlineRevenuePanel::Ad5CallBack, listening_);
}

void OnlineRevenuePanel::OnEnter() {
    UIBase::OnEnter();
    SetData();
}

// Shows the undoubled amount, which is what btn_NoClick pays.
void OnlineRevenuePanel::SetData() { menu::SetText(text_Money, std::to_string(GameManager::Instance().OnlineRevenue)); }

// With isceshi() true the doubled payout comes straight away; otherwise it waits for the
// AdOnlineRevenue event that Start listens for.
void OnlineRevenuePanel::btn_YesClick() {
    if (GameManager::Instance().isceshi())
        Ad5CallBack();
    else
        GameManager::Instance().ShowRewardAD(static_cast<int>(EventTypeEnum::AdOnlineRevenue));
}

void OnlineRevenuePanel::btn_NoClick() { Collect(1, kCoins); }

void OnlineRevenuePanel::Ad5CallBack() { Collect(2, kDoubledCoins); }

// With 300 stored, refusing pays 300 and the advert pays 600. With nothing stored the panel just
// closes.
void OnlineRevenuePanel::Collect(int factor, int coins) {
    GameManager &gm = GameManager::Instance();
    if (gm.OnlineRevenue > 0) {
        UIController::Instance().AddMoney(factor * gm.OnlineRevenue, coins);
        // Zeroing the amount makes a second click or a late reward event pay nothing.
        gm.OnlineRevenue = 0;
    }
    UIManager::Instance().PopPanel(gameObject().name());
}

} // namespace game
