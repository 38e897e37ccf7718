#include "game/stage/WaveEndActions.h"

#include <string>

#include "engine/core/Debug.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/services/LogServerManager.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/GameState.h"
#include "game/stage/StageMenu.h"
#include "game/stage/StageRules.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {
// An attack ends only a stage in play, or one on its failure panel; in the menu, after a win or at three stars (the
// win on its way to the success panel) it does nothing.
bool StageCanEnd(const GameManager &gm) {
    return (gm.gameState == GameState::Battle || gm.gameState == GameState::Fail) && !StageAtThreeStars(gm);
}
} // namespace

void WaveEndActions::Main() {
    GameManager &gm = GameManager::Instance();
    if (!StageCanEnd(gm))
        return;
    engine::Debug::LogError("游戏结束");
    if (BattlePanel::instance)
        BattlePanel::instance->StopOtherPop();
    LogServerManager::Instance().LogMissionPassEvent(std::to_string(wave_.levelidChoose), 0);
    gm.gameState = GameState::Die;
    gm.GameExit();
}

void WaveEndActions::Companion() {
    GameManager &gm = GameManager::Instance();
    if (!StageCanEnd(gm))
        return;
    engine::Debug::LogError("游戏结束");
    AudioManager::Instance().PlaySound(AudioType::GlassBroken, 1.f);
    gm.gameState = GameState::Die;
    gm.GameExit();
    if (IStageMenu *menu = StageMenu())
        menu->GameFailedExit();
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
}

} // namespace game
