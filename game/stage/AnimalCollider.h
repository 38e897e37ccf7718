// Per-frame tuning of an animal model run by a behaviour-AI controller.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Resets a far animal's confidence to its bravery and keeps its navigation agent quick to speed up and turn.
class AnimalCollider : public engine::Behaviour {
  public:
    /// Beyond this distance from the main camera the animal is left to its bravery.
    static constexpr float kFarDistance = 50.f;
    /// Acceleration and angular speed given to the navigation agent every frame.
    static constexpr float kAcceleration = 100.f;
    static constexpr float kAngularSpeed = 5000.f;

    const char *TypeName() const override { return "AnimalCollider"; }

    void Update() override;
};

} // namespace game
