/*
 * Splashes whenever the sensor touches the river surface and settles the jump on the second touch.
 * The first touch is the fish leaving the water and also plays the sound; the second is its fall
 * back, which hides the parent of the fish, updates the spawner's lists and restarts the count for
 * the next jump.
 */
#include "game/stage/RiverSurfaceCheck.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/particles/EParticleType.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/stage/BirdBase.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {
constexpr float kDepthShift = 0.15f;
constexpr float kDepthSpan = 0.13f;
constexpr float kSplashPitch = 1.f;
const engine::Vector3 kSplashEuler{-90.f, 0.f, 0.f};
} // namespace

void RiverSurfaceCheck::SetWaterEffectScale(float HighOffset) {
    // Linear in the offset: -0.085 gives 0.065 / 0.13 + 1 = 1.5.
    WATERscaleEffect = (HighOffset + kDepthShift) / kDepthSpan + 1.f;
}

void RiverSurfaceCheck::OnTriggerEnter(engine::Collider &other) {
    if (!other.CompareTag(kSurfaceTag))
        return;
    const engine::Vector3 c = other.ClosestPointOnBounds(transform().position());
    ++hitRiverSURFACETimes;
    if (hitRiverSURFACETimes == 1)
        AudioManager::Instance().PlaySound3D(AudioType::鱼落水, transform(), kSplashPitch);
    if (hitRiverSURFACETimes == 2) {
        BirdBase *fish = GetComponentInParent<BirdBase>();
        WaveManager *spawner = WaveManager::_instance.Get();
        if (fish) {
            if (engine::Transform *holder = fish->transform().parent())
                holder->gameObject().SetActive(false);
            if (spawner) {
                // A living fish is added only when the list lacks it, so it cannot be listed
                // twice.
                if (!fish->isDeath) {
                    if (currentFish &&
                        std::find(spawner->fishes.begin(), spawner->fishes.end(), currentFish) == spawner->fishes.end())
                        spawner->fishes.push_back(currentFish);
                } else {
                    spawner->RemoveDeathFish(currentFishIndex);
                    spawner->deathFishIndex.push_back(currentFishIndex);
                }
            }
        }
        // Reset even when no fish or spawner was found, otherwise the next jump would start at 3
        // and never settle.
        hitRiverSURFACETimes = 0;
    }
    ParticleManager::Instance().PlayParticle(EParticleType::水花溅落, c, engine::Quat::Euler(kSplashEuler),
                                             WATERscaleEffect);
}

} // namespace game
