// The splash of a falling object that reaches the river.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"

namespace game {

/// Plays the fall-in sound and the splash where the object enters the river surface's trigger.
class AnimalFallIntoRiver : public engine::Behaviour {
  public:
    /// Tag of the river surface's trigger collider.
    static constexpr const char *kSurfaceTag = "RIVERSurface";
    /// Pitch of the sound and scale of the splash.
    static constexpr float kPitch = 1.f;
    static constexpr float kSplashScale = 1.f;

    const char *TypeName() const override { return "AnimalFallIntoRiver"; }

    void OnTriggerEnter(engine::Collider &other) override;
};

} // namespace game
