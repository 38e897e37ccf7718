// The frame-time read-out of --show-frame-time: the average and the worst frame of the last second, shown in the
// top right corner and written to the log once every 10 seconds.
#pragma once

#include <chrono>
#include <deque>

#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace app {

/// Times each frame's work (from the input phase to the end of the frame, without the wait for the display).
class FrameTimeReadout {
  public:
    /// Adds the timing hooks and the corner text (on a canvas above every other, kept across scene loads).
    void Start();

  private:
    using Clock = std::chrono::steady_clock;
    struct Sample {
        Clock::time_point at;
        double ms;
    };
    void FrameBegins();
    void FrameEnds();

    Clock::time_point begin_{};
    Clock::time_point lastShown_{};
    Clock::time_point lastLogged_{};
    std::deque<Sample> lastSecond_;
    engine::Ref<engine::Text> text_;
};

} // namespace app
