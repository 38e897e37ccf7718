// A slow random wobble of scale and rotation for scenery props.
#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"
#include "game/stage/lerpdata.h"

namespace game {

/// Lets each axis of its object's scale wander between 0.8 and 1.2 times its start value and each rotation axis
/// within 20 degrees of its start.
class Shaking : public engine::Behaviour {
  public:
    /// Degrees of turn per unit of a factor's distance from 1.
    static constexpr float kDegreesPerUnit = 100.f;

    /// The value applied last.
    engine::Vector3 v3{0.f};
    /// The local scale at start.
    engine::Vector3 startv3{1.f};
    /// The Euler angles at start.
    engine::Vector3 starteuler{0.f};
    /// Scale factors (x, y, z), then turn factors (x, y, z); made when the wobble starts.
    std::optional<lerpdata> lerp1, lerp2, lerp3, lerp4, lerp5, lerp6;

    const char *TypeName() const override { return "Shaking"; }

    void Start() override;
    void Update() override;
};

} // namespace game
