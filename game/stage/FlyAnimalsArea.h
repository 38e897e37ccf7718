// The fly area of the ride: the box the hummingbirds, drones and speedboats are placed in.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Marks the fly area object; it is kept across scene loads from its first activation on.
class FlyAnimalsArea : public engine::Behaviour {
  public:
    const char *TypeName() const override { return "FlyAnimalsArea"; }

    template <class F> void Fields(F &) {}

    void Awake() override;
};

} // namespace game
