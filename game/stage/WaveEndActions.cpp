#include "game/stage/WaveEndActions.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/services/LogServerManager.h"
#include "game/stage/BattlePanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/GameState.h"
#include "game/stage/StageMenu.h"
#include "game/stage/StageRules.h"
#include "game/stage/StageSession.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {
// An attack ends only a stage in play, or one on its failure panel; in the menu, after a win or at three stars (the
// win on its way to the success panel) it does nothing.
bool StageCanEnd(const GameManager &gm) {
    return (gm.gameState == GameState::Battle || gm.gameState == GameState::Fail) && !StageAtThreeStars(gm);
}

// Every way out of a stage ends a scoped bullet's flight and its slow motion at once: the death tilt and the
// black fade run at full speed, and the bullet pays nothing once the stage is lost.
void EndFlights(GameManager &gm) {
    gm.Session().ReturnBullets();
    engine::Time::SetTimeScale(1.f);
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
    EndFlights(gm);
    gm.GameExit();
}

void WaveEndActions::Companion() {
    GameManager &gm = GameManager::Instance();
    if (!StageCanEnd(gm))
        return;
    engine::Debug::LogError("游戏结束");
    AudioManager::Instance().PlaySound(AudioType::GlassBroken, 1.f);
    gm.gameState = GameState::Die;
    EndFlights(gm);
    gm.GameExit();
    if (IStageMenu *menu = StageMenu())
        menu->GameFailedExit();
    UIManager::Instance().PopPanel("BattlePanel(Clone)");
}

} // namespace game
