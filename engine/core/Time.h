// Frame time, game (scaled) time and the fixed step.
#pragma once

namespace engine {

/// Time of the frame loop. Game time is scaled by timeScale; each frame's delta is clamped to maximumDeltaTime
/// first. Inside FixedUpdate, deltaTime is fixedDeltaTime and time is fixedTime. The clock is advanced by Engine.
class Time {
  public:
    /// Game seconds of this frame (fixedDeltaTime inside the fixed steps).
    static float deltaTime();
    /// Real seconds of this frame, unclamped and unscaled.
    static float unscaledDeltaTime();
    /// Game seconds since start (fixedTime inside the fixed steps).
    static float time();
    /// Real seconds since start, as of this frame.
    static float unscaledTime();
    /// Real seconds since start (the simulated clock in headless runs).
    static float realtimeSinceStartup();
    /// Game time of the current/last fixed step.
    static float fixedTime();
    /// Length of one fixed step (0.02 s by default).
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Scale of game time (1 by default; 0 stops game time and the fixed steps).
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Upper bound of one frame's game delta before scaling (1/3 s by default).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    /// Frames begun so far (1 during the first frame).
    static int frameCount();
    /// True while the fixed steps run.
    static bool inFixedTimeStep();

    /// Game time in double precision (waits compare against it).
    static double timeAsDouble();
    /// Real time in double precision.
    static double realtimeAsDouble();

  private:
    friend class Engine;
    static void BeginFrame(double realSeconds);
    static bool NextFixedStep();
    static void EndFixedSteps();
    static void Reset();
};

} // namespace engine
