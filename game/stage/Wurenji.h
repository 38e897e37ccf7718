// A drone carrying a target board, flying ahead of the boat.
#pragma once

#include <string>

#include "game/stage/OneLegRideTarget.h"

namespace game {

/// A drone with a board: flies straight toward a marker 150 ahead of the boat, bobbing, and is taken back at its
/// arrival.
class Wurenji : public OneLegRideTarget {
  public:
    /// Forward speed drawn at set-up: a real in [3, 9].
    static constexpr float kSpeedMin = 3.f, kSpeedMax = 9.f;
    /// The bob is sin(game time) divided by this.
    static constexpr float kBobDivisor = 7.f;

    const char *TypeName() const override { return "Wurenji"; }

    /// Set-up by the spawner right after the drone is taken from the pool; the drone turns to face its marker.
    void SetFlyAnimal();
    /// "Trochilidae", a line feed and the shown reward.
    std::string GetInfo() override;

    void Update() override;
};

} // namespace game
