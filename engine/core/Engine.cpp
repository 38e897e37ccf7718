/*
 * Drives one frame of the engine as a fixed sequence of phases and resets the whole core between
 * runs. RunFrame measures real time and hands it to StepFrame, which callers can also use directly
 * with a chosen duration. Between the built-in steps StepFrame runs the hooks registered for each
 * phase, and an exception from a hook is logged without ending the frame. Hooks, reset steps, the
 * quit flag and the clock live in one shared state that is used without a lock, so calls belong on
 * one thread.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ResetSteps.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
    std::string name;
    bool removed = false;
};

struct ResetStep {
    std::string name;
    std::function<void()> fn;
};

// The counter `running` is above zero while hooks are being run; during that time removal only
// marks entries, which keeps the indexes of the loop valid.
struct State {
    std::vector<Hook> hooks;
    std::vector<ResetStep> resetSteps;
    int nextId = 1;
    int running = 0;
    bool inFrame = false;
    bool quit = false;
    bool clockStarted = false;
    std::chrono::steady_clock::time_point last;
};

// Never freed: objects alive at exit must not reach state that static destruction already took down.
State &S() {
    static State *state = new State;
    return *state;
}

const char *PhaseName(Phase p) {
    switch (p) {
    case Phase::Input:
        return "Input";
    case Phase::Physics:
        return "Physics";
    case Phase::Triggers:
        return "Triggers";
    case Phase::PreUpdate:
        return "PreUpdate";
    case Phase::Tweens:
        return "Tweens";
    case Phase::Animators:
        return "Animators";
    case Phase::Render:
        return "Render";
    case Phase::EndFrame:
        return "EndFrame";
    }
    return "?";
}

// The name a failure of a hook is logged with: its own, or its phase's.
std::string HookName(Phase phase, int id) {
    // Searched by id, since the list may have changed during the call. An unnamed hook, or one no
    // longer listed, falls back to its phase, such as "Physics hook".
    for (const Hook &h : S().hooks) {
        if (h.id == id && !h.name.empty())
            return h.name;
    }
    return std::string(PhaseName(phase)) + " hook";
}

// Engine::Guard with the name worked out only for a failure.
template <class N> void GuardNamed(N &&where, const std::function<void()> &fn) {
    try {
        fn();
    } catch (const std::exception &e) {
        Debug::LogErrorf("{} failed: {}", where(), e.what());
    } catch (...) {
        Debug::LogErrorf("{} failed: unknown exception", where());
    }
}

void RunHooks(Phase phase) {
    State &s = S();
    ++s.running;
    // Hooks added meanwhile run from the next time on.
    size_t count = s.hooks.size();
    // Goes by index because a hook that adds another can reallocate the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        if (s.hooks[i].phase != phase || s.hooks[i].removed)
            continue;
        auto fn = s.hooks[i].fn; // the hook may remove itself, or add hooks that move the list
        const int id = s.hooks[i].id;
        GuardNamed([phase, id] { return HookName(phase, id); }, fn);
    }
    // Marked hooks are erased here, once no loop over the list is left.
    if (--s.running == 0) {
        s.hooks.erase(std::remove_if(s.hooks.begin(), s.hooks.end(), [](const Hook &h) { return h.removed; }),
                      s.hooks.end());
    }
}

} // namespace

void Engine::StepFrame(double seconds) {
    State &s = S();
    // A nested frame would advance time and run the phases again in the middle of the outer one,
    // so it is refused.
    if (s.inFrame) {
        Debug::LogError("Engine::StepFrame called from inside a frame; ignored");
        return;
    }
    s.inFrame = true;
    // Clears the flag on every way out, an exception included; otherwise all later frames would be
    // refused.
    struct FrameEnd {
        ~FrameEnd() { S().inFrame = false; }
    } frameEnd;
    Time::BeginFrame(seconds);
    Input::BeginFrame();
    RunHooks(Phase::Input);
    // Starts are run here ahead of the fixed steps, and once more after them for behaviours that
    // came up during those steps, so that they precede RunUpdate.
    Lifecycle::RunStarts();
    // Time decides how many fixed steps fit, so this block can run several times in a frame or not
    // at all. Within a step, the physics and trigger hooks come before FixedUpdate and the
    // routines waiting for it.
    while (Time::NextFixedStep()) {
        RunHooks(Phase::Physics);
        RunHooks(Phase::Triggers);
        Lifecycle::RunFixedUpdate();
        RoutineScheduler::ResumePhase(WaitKind::FixedUpdate);
    }
    Time::EndFixedSteps();
    Lifecycle::RunStarts();
    RunHooks(Phase::PreUpdate);
    Lifecycle::RunUpdate();
    // Routines waiting for the next frame resume after the updates and before the delayed calls,
    // so both see what Update did in this frame.
    RoutineScheduler::ResumePhase(WaitKind::NextFrame);
    DelayedCalls::RunDue();
    RunHooks(Phase::Tweens);
    RunHooks(Phase::Animators);
    Lifecycle::RunLateUpdate();
    RunHooks(Phase::Render);
    RoutineScheduler::ResumePhase(WaitKind::EndOfFrame);
    // Destruction waits until rendering and the end-of-frame routines are over, and scene loads
    // follow it. EndFrame hooks therefore run after both.
    Lifecycle::ProcessDestroys();
    SceneManager::ProcessPendingLoads();
    RunHooks(Phase::EndFrame);
}

void Engine::StepFrames(int frames, double seconds) {
    for (int i = 0; i < frames; ++i)
        StepFrame(seconds);
}

void Engine::RunFrame() {
    State &s = S();
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier moment to measure from and steps by 0. Reset clears the flag,
    // so the time spent between two runs doesn't arrive as one huge frame.
    double seconds = s.clockStarted ? std::chrono::duration<double>(now - s.last).count() : 0.0;
    s.clockStarted = true;
    s.last = now;
    StepFrame(seconds);
}

int Engine::AddHook(Phase phase, std::function<void()> hook, std::string name) {
    State &s = S();
    // Reset leaves this counter alone, so an id kept from before a reset can't match a newer hook.
    int id = s.nextId++;
    s.hooks.push_back({id, phase, std::move(hook), std::move(name)});
    return id;
}

void Engine::RemoveHook(int id) {
    State &s = S();
    for (auto &h : s.hooks) {
        if (h.id == id)
            h.removed = true;
    }
    // Outside a hook run the entry goes at once; during one, RunHooks erases it at its end. An
    // unknown id changes nothing.
    if (s.running == 0) {
        s.hooks.erase(std::remove_if(s.hooks.begin(), s.hooks.end(), [](const Hook &h) { return h.removed; }),
                      s.hooks.end());
    }
}

bool Engine::HasHook(int id) {
    // Ids grow as hooks are added and removals keep the order: the list is sorted by id.
    const auto &hooks = S().hooks;
    // With ids 1, 4 and 7, a search for 4 lands on it, while 5 lands on 7 and fails the comparison
    // below.
    auto it = std::lower_bound(hooks.begin(), hooks.end(), id, [](const Hook &h, int key) { return h.id < key; });
    return it != hooks.end() && it->id == id && !it->removed;
}

bool Engine::InFrame() { return S().inFrame; }

void Engine::NotifyFocus(bool focused) {
    Lifecycle::ForEachLive("OnApplicationFocus", [focused](Behaviour &b) { b.OnApplicationFocus(focused); });
}

void Engine::NotifyPause(bool paused) {
    Lifecycle::ForEachLive("OnApplicationPause", [paused](Behaviour &b) { b.OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
    Lifecycle::ForEachLive("OnApplicationQuit", [](Behaviour &b) { b.OnApplicationQuit(); });
}

// Only sets a flag for the owner of the loop to poll; the frame goes on, and OnApplicationQuit is
// sent separately by NotifyQuit.
void Engine::RequestQuit() { S().quit = true; }

bool Engine::QuitRequested() { return S().quit; }

// Hooks are dropped but the reset steps stay registered, so they run again at the next reset. They
// are called after the hooks are cleared, which lets a step add its hooks anew. Guard keeps a
// failing step from stopping the ones after it.
void Engine::Reset() {
    SceneManager::ResetAll();
    RoutineScheduler::ResetAll();
    DelayedCalls::ResetAll();
    Lifecycle::ResetAll();
    Time::Reset();
    Input::Reset();
    LayerMask::ResetNames();
    State &s = S();
    s.hooks.clear();
    s.running = 0;
    s.inFrame = false;
    s.quit = false;
    s.clockStarted = false;
    // The areas above the core last: their state may point at objects that are gone now. A step may add hooks.
    const std::vector<ResetStep> steps = s.resetSteps; // a step may add or remove steps
    for (const ResetStep &step : steps)
        Guard("reset step '" + step.name + "'", step.fn);
}

void AddResetStep(const std::string &name, std::function<void()> step) {
    auto &steps = S().resetSteps;
    for (ResetStep &s : steps) {
        // A known name gets the new function in its old position, so registering again neither
        // runs a step twice nor changes the order.
        if (s.name == name) {
            s.fn = std::move(step);
            return;
        }
    }
    steps.push_back({name, std::move(step)});
}

void RemoveResetStep(const std::string &name) {
    auto &steps = S().resetSteps;
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const ResetStep &s) { return s.name == name; }),
                steps.end());
}

bool HasResetStep(const std::string &name) {
    for (const ResetStep &s : S().resetSteps) {
        if (s.name == name)
            return true;
    }
    return false;
}

void Engine::Guard(const std::string &where, const std::function<void()> &fn) {
    GuardNamed([&where]() -> const std::string & { return where; }, fn);
}

} // namespace engine
