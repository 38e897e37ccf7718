// One wandering factor of a wobble: creeps towards a random target near 1, then picks another.
#pragma once

namespace game {

/// A value that starts at 1 and wanders between 0.8 and 1.2 at a slow fixed rate.
class lerpdata {
  public:
    /// Bounds of a target and the change per second of game time.
    static constexpr float kLow = 0.8f;
    static constexpr float kHigh = 1.2f;
    static constexpr float kRate = 0.02f;

    /// The current value.
    float now = 1.f;
    /// The target.
    float next = 1.f;
    /// The value is above the target, so it moves down.
    bool isbig = false;

    /// Starts at 1 with a random target.
    lerpdata();

    /// Draws a new target.
    void getnext();
    /// Moves one frame towards the target (a new target once it is passed) and gives the value.
    float update();
};

} // namespace game
