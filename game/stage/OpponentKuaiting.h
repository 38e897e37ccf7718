// A target speedboat carrying a board, overtaking the player's boat.
#pragma once

#include <string>

#include "game/stage/OneLegRideTarget.h"

namespace game {

/// A speedboat with a board: steers toward a marker 150 ahead of the boat and is taken back at its arrival.
class OpponentKuaiting : public OneLegRideTarget {
  public:
    /// Forward speed drawn at set-up: a real in [1, 4].
    static constexpr float kSpeedMin = 1.f, kSpeedMax = 4.f;

    const char *TypeName() const override { return "OpponentKuaiting"; }

    /// Set-up by the spawner right after the speedboat is taken from the pool.
    void SetFlyAnimal();
    /// "Trochilidae", a line feed and the shown reward.
    std::string GetInfo() override;

    void Update() override;
};

} // namespace game
