/*
 * Times how long the player has had nothing to turn onto and, after a set delay, ends the stage by
 * emptying the magazine. Update resets or advances the timer according to the game state and the
 * answer of AnythingInReach, which looks at ride targets, then fish, then ground animals. The
 * verdict is kept in a file-level flag, so it can be asked for without holding the component.
 */
#include "game/stage/StageReach.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/AnimalState.h"
#include "game/stage/BirdBase.h"
#include "game/stage/CameraControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {

bool outOfReach = false;

/// The stage's level brings ride targets (ducks, balloons, boats, ...) that keep coming while the ride goes on.
bool RideBringsTargets(int level) {
    // The lookup can throw; such a level counts as bringing no ride targets, which leaves the
    // decision to the fish and animal checks.
    try {
        const MySceneData &row = MyData::GetSceneDataByID(level);
        return row.Xiaoniao || row.Yazi || row.Qiqiu || row.Nanguabazi || row.Kuaiting || row.Yuantong ||
               row.Kuaiting_jiuping || row.Wurenji;
    } catch (const std::exception &) {
        return false;
    }
}

// An animal that is dying or already attacking does not count as a target, so it cannot keep the
// stage open by itself.
bool Living(const GroundAniBase &animal) {
    const AnimalState s = animal.CurrentState();
    return animal.gameObject().activeInHierarchy() && s != AnimalState::die && s != AnimalState::attacking;
}

} // namespace

bool StageReach::OutOfReach() { return outOfReach; }

bool StageReach::AnythingInReach(const GameManager &gm, float margin) {
    if (RideBringsTargets(gm.NowLevel()))
        return true;
    if (const WaveManager *spawner = WaveManager::_instance.Get()) {
        for (const auto &fish : spawner->fishes) {
            if (fish && !fish->isDeath)
                return true;
        }
    }
    // With no camera control there are no limits to test against, so the answer is yes and the
    // stage goes on.
    const CameraControl *look = gm.cameraControl.Get();
    if (!look)
        return true;
    const engine::Transform *frame = look->transform().parent();
    const engine::Vector3 from = look->transform().position();
    for (const GroundAniBase *animal : engine::GameObject::FindObjectsOfType<GroundAniBase>()) {
        if (!Living(*animal))
            continue;
        const engine::Vector3 world = animal->transform().position() - from;
        // The offset is turned into the axes of the camera's parent, or kept in world axes without
        // one, before it is compared with the turning limits.
        const engine::Vector3 d = frame ? frame->InverseTransformDirection(world) : world;
        // Only the horizontal angle counts, not height or distance. An offset of x 1, z 1 gives 45
        // degrees; with a maximum of 40 and a margin of 3 that lies outside, since 45 is above 43.
        const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        if (yaw >= look->minYValue - margin && yaw <= look->maxYValue + margin)
            return true;
    }
    return false;
}

// The flag is static and would otherwise outlive this component and carry over to the next stage.
void StageReach::OnDestroy() { outOfReach = false; }

void StageReach::Update() {
    GameManager &gm = GameManager::Instance();
    if (gm.gameState == GameState::Menu || gm.gameState == GameState::Success || gm.gameState == GameState::Die) {
        outOfReach = false;
        unreachable_ = 0.f;
        return;
    }
    // Only a stage in play with bullets left and the player in control can be stuck.
    if (gm.gameState != GameState::Battle || gm.BulletNumber() <= 0 || !gm.cameraControl ||
        !gm.cameraControl->enabled()) {
        unreachable_ = 0.f;
        return;
    }
    if (AnythingInReach(gm, margin)) {
        unreachable_ = 0.f;
        return;
    }
    // The time must be unbroken: a single frame with a target in reach, or out of play, starts the
    // count again from zero.
    unreachable_ += engine::Time::deltaTime();
    if (unreachable_ < giveUpAfter)
        return;
    unreachable_ = 0.f;
    // Set before the magazine is emptied, so that whatever reacts to the last bullet going already
    // reads the right answer.
    outOfReach = true;
    engine::Debug::Log(fmt::format("StageReach: nothing left in reach on level {}; the stage ends", gm.NowLevel()));
    gm.BulletNumber(0);
}

} // namespace game
