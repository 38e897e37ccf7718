/*
 * Undoes what a stage has attached to longer-lived objects: the controller, the object pool, the
 * audio channels and the panel stack. The steps are independent and keep no state of their own
 * beyond the controller reference. Those that need the spawner look it up on each call and do
 * nothing when there is none.
 */
#include "game/stage/StageSession.h"

#include <algorithm>

#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/panels/UIManager.h"
#include "game/stage/BirdBase.h"
#include "game/stage/BulletScript.h"
#include "game/stage/GameManager.h"
#include "game/stage/OpponentKuaiting.h"
#include "game/stage/OpponentKuaiting_JIUPING.h"
#include "game/stage/WaveManager.h"
#include "game/stage/Wurenji.h"

namespace game {

// Ride objects are moved back under the controller, which outlives the stage scene, so that
// unloading the scene does not take them along. Each part is guarded separately, so this can run
// on a stage that had no ride.
void StageSession::RideCleanUp() {
    GameManager &gm = controller_;
    if (gm.flyAnimalAREA)
        gm.flyAnimalAREA->SetParent(&gm.transform(), true);
    if (gm.duckSpwanCenterPos)
        gm.duckSpwanCenterPos->SetParent(&gm.transform(), true);
    if (WaveManager *wave = WaveManager::_instance.Get()) {
        // Floating targets keep to the stage controller, far off, until a later ride takes them again.
        for (auto &target : wave->spwanedDuck) {
            if (!target)
                continue;
            target->transform().SetParent(&gm.transform(), true);
            target->transform().SetPosition({1000.f, -0.25f, 0.f});
            GameObjectPool::Instance().CloseGameObjectImmediately(target.Get());
        }
        // Emptied so that a second clean-up does not park and return the same targets again, by
        // which time a later ride may be using them.
        wave->spwanedDuck.clear();
    }
    if (gm.flyAnimalAREA) {
        const auto children = gm.flyAnimalAREA->children();
        for (engine::Transform *child : children) {
            engine::GameObject &flyer = child->gameObject();
            // The steps below still use the flyer after its return, so they rely on the pool
            // keeping the object alive.
            GameObjectPool::Instance().CloseGameObjectImmediately(&flyer);
            if (flyer.GetComponent<OpponentKuaiting>() || flyer.GetComponent<Wurenji>()) {
                if (auto *target = flyer.GetComponent<BirdBase>())
                    target->ClearAllSwods();
            }
            // Bottles are destroyed, not pooled, and their list is emptied so a reused boat does
            // not start with dead references.
            if (auto *bottles = flyer.GetComponent<OpponentKuaiting_JIUPING>()) {
                for (auto &bottle : bottles->jiupings) {
                    if (bottle)
                        engine::Object::Destroy(bottle.Get());
                }
                bottles->jiupings.clear();
            }
        }
    }
    // Runs whether or not a spawner or fly area was found.
    AudioManager::Instance().PuaseDuckJiaoshengBGM();
}

void StageSession::VoiceCleanUp() {
    // The positional sound carriers come back under the controller, which outlives the stage scene.
    auto &carriers = controller_.all3DVoiceEffect;
    // Dead references must go first, because the loop below uses each carrier without a check.
    std::erase_if(carriers, [](const engine::Ref<engine::GameObject> &c) { return !c; });
    for (auto &carrier : carriers) {
        carrier->transform().SetParent(&controller_.transform(), true);
        carrier->SetActive(false);
    }
}

void StageSession::StopStageChannels() {
    AudioManager &audio = AudioManager::Instance();
    audio.PausekuaitingBGM();
    audio.PausePlayBGM();
}

void StageSession::RemoveStageDisplay() { UIManager::Instance().RemovePanel(kStageDisplayName); }

void StageSession::ReturnBullets() { BulletScript::CloseAll(); }

void StageSession::StopSpawner() {
    if (WaveManager *wave = WaveManager::_instance.Get()) {
        wave->DisableAnimals();
        // Cleared as well as disabling the animals, since the flag is separate state on the
        // spawner.
        wave->isFishComeOut = false;
    }
}

void StageSession::HideStageSky() {
    if (WaveManager *wave = WaveManager::_instance.Get()) {
        // A spawner may have no sky object, so this is checked apart from the spawner itself.
        if (wave->sky)
            wave->sky->SetActive(false);
    }
}

} // namespace game
