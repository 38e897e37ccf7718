/*
 * Turns a button press into a stored consent value, 1 for yes and -1 for no, then announces it and
 * closes the pop-up.
 */
#include "game/menu/MaxAskPanel.h"

#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/save/SaveData.h"
#include "game/menu/MenuUi.h"
#include "game/stage/GameManager.h"

namespace game {

void MaxAskPanel::Start() { OnEnter(); }

void MaxAskPanel::OnEnter() {
    UIBase::OnEnter();
    menu::BindClick(btn_Yes, this, &MaxAskPanel::btn_YesClick);
    menu::BindClick(btn_No, this, &MaxAskPanel::btn_NoClick);
}

void MaxAskPanel::btn_YesClick() { Answer(1); }

void MaxAskPanel::btn_NoClick() { Answer(-1); }

// The value is stored before the broadcast, so a listener that starts the adverts would already
// find the new answer.
void MaxAskPanel::Answer(int consent) {
    SaveData::Instance()->AllowUserConsent = consent;
    EventCenter::Broadcast(EventTypeEnum::InitializeAD);
    ClosePanel();
}

// Pops by the object's name, so that name has to match the one UIManager knows the panel by.
void MaxAskPanel::ClosePanel() { UIManager::Instance().PopPanel(gameObject().name()); }

void MaxAskPanel::ShowVideo() { GameManager::Instance().ShowRewardAD(3); }

} // namespace game
