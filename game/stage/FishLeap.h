// The leap of a fish holder: once shown, it carries its fish up out of the river and back down below the surface.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Moves its object along a vertical arc in the direction it faces, starting each time the object is shown.
class FishLeap : public engine::Behaviour {
  public:
    /// Highest rise above the start, in the parent's units.
    float height = 3.f;
    /// Seconds from the start to the highest point, and of the whole leap.
    float riseTime = 1.f;
    float duration = 2.2f;
    /// Forward travel over the whole leap, in the parent's units.
    float distance = 6.f;

    const char *TypeName() const override { return "FishLeap"; }

    /// The offset from the start after `t` seconds, along the parent's axes for an object facing `forward`.
    engine::Vector3 Offset(float t, const engine::Vector3 &forward) const;

    template <class F> void Fields(F &f) {
        f("height", height);
        f("riseTime", riseTime);
        f("duration", duration);
        f("distance", distance);
    }

    void OnEnable() override;
    void Update() override;

  private:
    engine::Vector3 start_{0.f};
    engine::Vector3 forward_{0.f, 0.f, 1.f};
    float t_ = 0;
};

} // namespace game
