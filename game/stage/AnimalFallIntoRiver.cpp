/*
 * Answers the river surface's trigger with one sound and one particle effect, and ignores
 * colliders with other tags.
 */
#include "game/stage/AnimalFallIntoRiver.h"

#include "engine/math/Quat.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/particles/EParticleType.h"
#include "game/foundation/particles/ParticleManager.h"

namespace game {

namespace {
// The splash effect stands up out of the water.
const engine::Vector3 kSplashEuler{-90.f, 0.f, 0.f};
} // namespace

void AnimalFallIntoRiver::OnTriggerEnter(engine::Collider &other) {
    if (!other.CompareTag(kSurfaceTag))
        return;
    // The splash goes to the point of the surface's bounds nearest the object, since the object's
    // own position may lie off the water line.
    const engine::Vector3 c = other.ClosestPointOnBounds(transform().position());
    AudioManager::Instance().PlaySound3D(AudioType::鱼落水, transform(), kPitch);
    ParticleManager::Instance().PlayParticle(EParticleType::水花溅落, c, engine::Quat::Euler(kSplashEuler),
                                             kSplashScale);
}

} // namespace game
