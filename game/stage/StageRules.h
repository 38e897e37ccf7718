// Rules about the state of the stage in play that more than one part of the stage checks.
#pragma once

#include "game/stage/BattlePanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"

namespace game {

/// True once the stage has earned its third star: the star has been awarded, or the score is already past its goal
/// while the bar still fills towards it. Such a stage is won; nothing that happens before its success panel opens
/// (an animal's attack) loses it any more.
inline bool StageAtThreeStars(const GameManager &gm) {
    if (gm.nowStar >= 3)
        return true;
    const WaveManager *spawner = WaveManager::_instance.Get();
    if (!spawner || spawner->sumAttack <= 0)
        return false;
    const float third = BattlePanel::kGoalFirst + 2 * BattlePanel::kGoalStep;
    return static_cast<float>(gm.NowScore()) / static_cast<float>(spawner->sumAttack) > third;
}

} // namespace game
