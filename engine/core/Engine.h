// The frame loop: one place that fixes the order of a frame's phases.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// Points of the frame where other areas plug in. One frame runs, in this order:
///  1. Input            (engine::Input::BeginFrame, then the Input hooks)
///  2. pending Starts
///  3. fixed steps of fixedDeltaTime game time, none at timeScale 0; each step runs:
///       Physics hooks -> Triggers hooks (trigger and collision callbacks) -> FixedUpdate -> WaitForFixedUpdate
///       routines
///  4. pending Starts again (objects made during the fixed steps)
///  5. PreUpdate hooks  (web-request pump, main-thread queue)
///  6. Update
///  7. routines resumed (NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile)
///  8. delayed calls    (Invoke, InvokeRepeating)
///  9. Tweens hooks
/// 10. Animators hooks
/// 11. LateUpdate
/// 12. Render hooks
/// 13. end-of-frame routines (WaitForEndOfFrame)
/// 14. deferred destroys (Destroy, due delayed destroys)
/// 15. pending scene load (LoadScene, LoadSceneAsync), then the EndFrame hooks
enum class Phase { Input, Physics, Triggers, PreUpdate, Tweens, Animators, Render, EndFrame };

/// Runs frames. Everything is single-threaded and static: one engine per process.
class Engine {
  public:
    /// Runs one frame with `seconds` of simulated real time (headless runs and tests; never sleeps). A call from
    /// inside a frame is refused with a logged error.
    static void StepFrame(double seconds);
    /// Runs `frames` frames of `seconds` each.
    static void StepFrames(int frames, double seconds);
    /// Runs one frame timed by the wall clock (windowed runs).
    static void RunFrame();

    /// Adds a hook to a phase; hooks of a phase run in the order added. Returns an id for RemoveHook.
    static int AddHook(Phase phase, std::function<void()> hook, std::string name = {});
    /// Removes a hook (safe from inside a hook).
    static void RemoveHook(int id);
    /// True while a hook with this id is installed (Reset drops every hook; ids are never reused).
    static bool HasHook(int id);
    /// True while a frame runs.
    static bool InFrame();

    /// Application notifications: dispatched at once to every active and enabled behaviour.
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);
    static void NotifyQuit();

    /// Asks the program to stop after this frame.
    static void RequestQuit();
    static bool QuitRequested();

    /// Destroys every object and scene, clears hooks, routines, delayed calls and time, and starts over with one
    /// empty active scene; then runs the reset steps the areas above the core registered (ResetSteps.h; the
    /// runtime's Boot registers every area's). Meant for tests (call in SetUp) and for shutdown.
    static void Reset();

    /// Runs a callback guarded like the frame loop does: an exception is logged with `where` and swallowed.
    static void Guard(const std::string &where, const std::function<void()> &fn);
};

} // namespace engine
