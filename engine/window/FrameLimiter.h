// Holds frames to the game's target frame rate on top of vsync.
#pragma once

#include <chrono>

namespace engine {

/// Sleeps at the end of a frame so frames start no faster than the target rate.
class FrameLimiter {
  public:
    /// Frames per second wanted (0 or less: no limit beyond vsync).
    static void SetTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();

    /// Waits until the next frame may start.
    void Wait();

  private:
    std::chrono::steady_clock::time_point next_{};
};

} // namespace engine
