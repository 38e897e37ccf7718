/*
 * Ties the animation event's name to a handler that plays the assigned particle system, or logs a
 * warning naming the object when none is assigned.
 */
#include "game/stage/Playpartical.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

void Playpartical::Awake() {
    RegisterMessage(kEventName, [this](const engine::MessageArg &) { PlayWaterpartical(); });
}

void Playpartical::PlayWaterpartical() {
    if (engine::ParticleSystem *effect = pt.Get()) {
        effect->Play();
        return;
    }
    engine::Debug::LogWarningf("Playpartical on '{}': no particle system to play", gameObject().name());
}

} // namespace game
