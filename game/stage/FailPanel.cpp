/*
 * Runs the failure panel: on opening it chooses which buttons to offer, and a tap leads either to
 * continuing the battle or to leaving for the main screen. Continuing goes through Ad2CallBack,
 * called directly or by the AdRespawn event. Both ways out share continued_, reset at each
 * opening, so one opening is settled once.
 */
#include "game/stage/FailPanel.h"

#include <string>

#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/core/EventCenter.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"
#include "game/services/LogServerManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageReach.h"
#include "game/stage/WeaponScript.h"

namespace game {

namespace {

// A button that is not assigned is skipped; the clicked object is dropped, as the handlers do not
// need it.
void Bind(const engine::Ref<engine::GameObject> &button, std::function<void()> fn) {
    if (!button)
        return;
    UIEventListener::GET(*button).OnClick.Add([fn = std::move(fn)](engine::GameObject &) { fn(); });
}

} // namespace

void FailPanel::Start() {
    // The handlers hold a checked reference, so a click that comes after the panel is destroyed
    // does nothing.
    engine::Ref<FailPanel> self(this);
    Bind(btn_Yes, [self] {
        if (self)
            self->btn_YesClick();
    });
    Bind(btn_No, [self] {
        if (self)
            self->btn_NoClick();
    });
    Bind(btn_Free, [self] {
        if (self)
            self->btn_FreeClick();
    });
    EventCenter::AddListener(EventTypeEnum::AdRespawn, MakeCallBack(this, &FailPanel::Ad2CallBack));
    listening_ = true;
}

void FailPanel::OnDestroy() {
    // listening_ is false if Start never ran, and then there is no listener to remove.
    if (listening_ && EventCenter::HasEntry(EventTypeEnum::AdRespawn)) {
        EventCenter::RemoveListener(EventTypeEnum::AdRespawn, MakeCallBack(this, &FailPanel::Ad2CallBack));
    }
    listening_ = false;
}

void FailPanel::OnEnter() {
    UIBase::OnEnter();
    continued_ = false;
    GameManager &gm = GameManager::Instance();
    // Levels up to 2 offer the free button; from level 3 on, yes and no are shown instead.
    const bool late = gm.NowLevel() > 2;
    // A stage ended because nothing is left in reach cannot be continued to any use: only giving up is offered.
    const bool stuck = StageReach::OutOfReach();
    if (btn_No)
        btn_No->SetActive(late || stuck);
    if (btn_Yes)
        btn_Yes->SetActive(late && !stuck);
    if (btn_Free)
        btn_Free->SetActive(!late && !stuck);
    gm.SetGetTrophy(false);
    AudioManager::Instance().PlaySound(AudioType::失败);
}

void FailPanel::btn_YesClick() {
    if (continued_)
        return;
    if (GameManager::Instance().isceshi()) {
        Ad2CallBack();
    } else {
        // The battle does not resume here; Ad2CallBack does that when AdRespawn is broadcast.
        GameManager::Instance().ShowRewardAD(2);
    }
}

void FailPanel::Ad2CallBack() {
    // One continue per opening, and only while the failure panel is up.
    GameManager &gm = GameManager::Instance();
    if (continued_ || gm.gameState != GameState::Fail)
        return;
    continued_ = true;
    // Refills the count from the weapon's own data before reloading. With no weapon the battle
    // still resumes, without a refill.
    if (WeaponScript *weapon = gm.nowWeapon.Get()) {
        gm.BulletNumber(weapon->mData.bulletCount);
        weapon->Reload();
    }
    gm.gameState = GameState::Battle;
    UIManager::Instance().PopPanel(gameObject().name());
}

void FailPanel::btn_NoClick() {
    if (continued_)
        return;
    // Set before leaving, so a second tap or a late AdRespawn event cannot put the abandoned stage
    // back into battle.
    continued_ = true;
    GameManager &gm = GameManager::Instance();
    gm.Session().RideCleanUp();
    AudioManager::Instance().PuaseDuckJiaoshengBGM();
    gm.Session().StopStageChannels();
    UIManager::Instance().PopPanel(gameObject().name());
    gm.Session().RemoveStageDisplay();
    gm.FailBackToMain();
    LogServerManager::Instance().LogMissionPassEvent(std::to_string(gm.NowLevel()), 0);
}

} // namespace game
