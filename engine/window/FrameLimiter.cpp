/*
 * Paces a frame loop by sleeping until a moving deadline; the target rate is shared by all
 * limiters, while each keeps its own deadline.
 */
#include "engine/window/FrameLimiter.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {
std::atomic<int> g_target{60};
}

void FrameLimiter::SetTargetFrameRate(int framesPerSecond) { g_target = framesPerSecond; }

int FrameLimiter::targetFrameRate() { return g_target; }

void FrameLimiter::Wait() {
    using clock = std::chrono::steady_clock;
    int target = g_target;
    auto now = clock::now();
    if (target <= 0) {
        next_ = now;
        return;
    }
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / target));
    if (next_ == clock::time_point{} || now - next_ > period * 4)
        next_ = now; // first frame, or far behind (a stall): do not try to catch up
    // Stepping from the deadline, not from now, stops small delays adding up: at 50 frames per
    // second, a frame 5 ms late leaves the next only 15 ms.
    next_ += period;
    if (next_ > now)
        std::this_thread::sleep_until(next_);
}

} // namespace engine
