/*
 * Keeps the frame loop's clocks in one shared state that the getters read and the private steps
 * advance. BeginFrame adds a frame to the real and game clocks; NextFixedStep, called until it
 * returns false, then lets fixed time catch up in whole steps. While inFixed is set, deltaTime and
 * time answer with the fixed values.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct TimeState {
    double realtime = 0;
    double unscaledTime = 0;
    double time = 0;
    double fixedTime = 0;
    double unscaledDelta = 0;
    double delta = 0;
    float timeScale = 1.0f;
    float fixedDelta = 0.02f;
    float maximumDelta = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixed = false;
};

// Function-local, so the state is built on first use, even during static initialization.
TimeState &S() {
    static TimeState state;
    return state;
}

// Fixed steps compare accumulated doubles; the slack keeps 50 frames of 0.02 s at 50 steps.
constexpr double kStepSlack = 1e-7;

} // namespace

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : static_cast<float>(S().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(S().unscaledDelta); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
float Time::unscaledTime() { return static_cast<float>(S().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(S().realtime); }
float Time::fixedTime() { return static_cast<float>(S().fixedTime); }
float Time::fixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
    if (std::isfinite(seconds))
        S().fixedDelta = std::max(seconds, 0.0001f);
}
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) {
    // A negative or non-finite scale would run game time backwards or poison every clock.
    if (std::isfinite(scale))
        S().timeScale = std::max(scale, 0.0f);
}
float Time::maximumDeltaTime() { return S().maximumDelta; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (std::isfinite(seconds))
        S().maximumDelta = std::max(seconds, S().fixedDelta);
}
int Time::frameCount() { return S().frameCount; }
bool Time::inFixedTimeStep() { return S().inFixed; }
double Time::timeAsDouble() { return S().inFixed ? S().fixedTime : S().time; }
double Time::realtimeAsDouble() { return S().realtime; }

void Time::BeginFrame(double realSeconds) {
    TimeState &s = S();
    // A NaN, infinite or negative duration counts as an empty frame, so no clock runs backwards.
    realSeconds = std::isfinite(realSeconds) ? std::max(realSeconds, 0.0) : 0.0;
    s.frameCount++;
    s.unscaledDelta = realSeconds;
    s.realtime += realSeconds;
    s.unscaledTime = s.realtime;
    // With the default cap, 0.5 s at scale 2 gives 1/3 * 2, about 0.667 s.
    s.delta = std::min(realSeconds, static_cast<double>(s.maximumDelta)) * s.timeScale;
    s.time += s.delta;
}

bool Time::NextFixedStep() {
    TimeState &s = S();
    // Time short of a whole step stays as the gap between the two clocks: from equal clocks, 0.05
    // s at 0.02 s runs two steps and leaves 0.01 s for later frames.
    if (s.fixedTime + s.fixedDelta > s.time + kStepSlack) {
        s.inFixed = false;
        return false;
    }
    s.fixedTime += s.fixedDelta;
    s.inFixed = true;
    return true;
}

void Time::EndFixedSteps() { S().inFixed = false; }

void Time::Reset() { S() = TimeState{}; }

} // namespace engine
