// A constant spin about the vertical for scenery props.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Turns its object about the world vertical at a fixed rate.
class Rotate : public engine::Behaviour {
  public:
    /// Degrees per second of game time.
    static constexpr float kDegreesPerSecond = 100.f;

    /// The Euler angles being applied.
    engine::Vector3 angle{0.f};

    const char *TypeName() const override { return "Rotate"; }

    void Start() override;
    void Update() override;
};

} // namespace game
