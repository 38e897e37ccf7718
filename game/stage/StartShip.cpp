/*
 * Wires one button to a single handler and leaves entering and leaving to the base panel. The
 * click pops this panel first and pushes the battle panel after it, then sets the game state and
 * logs the start; a missing Launch rig is logged and the other steps still run.
 */
#include "game/stage/StartShip.h"

#include "engine/core/Debug.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIEventListener.h"
#include "game/foundation/panels/UIManager.h"
#include "game/services/LogServerManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/Launch.h"

namespace game {

void StartShip::Start() {
    if (!btn_Yes)
        return;
    // The listener may outlive the panel, so it holds a reference that it tests before use.
    engine::Ref<StartShip> self(this);
    UIEventListener::GET(*btn_Yes).OnClick.Add([self](engine::GameObject &) {
        if (self)
            self->btn_YesClick();
    });
}

void StartShip::OnEnter() { UIBase::OnEnter(); }

void StartShip::OnExit() { UIBase::OnExit(); }

void StartShip::ClosePanel() { UIManager::Instance().PopPanel(gameObject().name()); }

void StartShip::btn_YesClick() {
    ClosePanel();
    if (Launch *rig = Launch::instance.Get())
        rig->LaunchStart();
    else
        engine::Debug::LogError("StartShip: the stage scene has no ride rig to start");
    AudioManager::Instance().ChangekuaitingBgm(AudioType::快艇);
    UIManager::Instance().PushPanel(UIPanelType::BattlePanel);
    GameManager::Instance().gameState = GameState::Battle;
    LogServerManager::Instance().LogStartBattle();
}

} // namespace game
