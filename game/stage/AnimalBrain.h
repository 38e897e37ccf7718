// The decision state of an animal model run by a behaviour-AI controller: how confident it is now and how brave
// it is by nature.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// The behaviour-AI settings of an animal that AnimalCollider tunes each frame.
class AnimalBrain : public engine::Behaviour {
  public:
    /// How sure of itself the animal is now.
    float confidence = 0.f;
    /// The confidence it falls back to when nobody is near.
    float brave = 0.f;

    const char *TypeName() const override { return "AnimalBrain"; }

    template <class F> void Fields(F &f) {
        f("confidence", confidence);
        f("brave", brave);
    }
};

} // namespace game
