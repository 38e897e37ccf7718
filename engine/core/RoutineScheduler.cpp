#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct State {
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::unordered_map<uint64_t, RoutineTask *> byId;
    uint64_t nextId = 1;
    int passes = 0; // nesting of phase passes; finished tasks are swept when 0
    bool sweepNeeded = false;
    size_t waiting[static_cast<int>(WaitKind::While) + 1] = {}; // tasks by what they wait for
};

// Never freed: objects alive at exit must not reach state that static destruction already took down.
State &S() {
    static State *state = new State;
    return *state;
}

// Waits are given in float seconds; the slack makes 0.1f count as over after five frames of 0.02 s.
constexpr double kTimeSlack = 1e-6;

void SetWait(RoutineTask &t, WaitKind kind) {
    auto &waiting = S().waiting;
    if (t.wait != WaitKind::None)
        --waiting[static_cast<int>(t.wait)];
    if (kind != WaitKind::None)
        ++waiting[static_cast<int>(kind)];
    t.wait = kind;
}

// Frees the frames of a task that is not running.
void Finish(RoutineTask &t) {
    if (t.finished)
        return;
    SetWait(t, WaitKind::None);
    t.finished = true;
    t.predicate = nullptr;
    S().byId.erase(t.id);
    if (t.root) {
        auto root = std::exchange(t.root, {});
        t.leaf = {};
        root.destroy(); // nested routines live in the root's frame and go with it
    }
    S().sweepNeeded = true;
}

void Sweep() {
    State &s = S();
    if (s.passes > 0 || !s.sweepNeeded)
        return;
    s.tasks.erase(std::remove_if(s.tasks.begin(), s.tasks.end(), [](const auto &t) { return t->finished; }),
                  s.tasks.end());
    s.sweepNeeded = false;
}

void LogRoutineError(RoutineTask &t, const char *message) {
    Debug::LogErrorf("Routine{}{} of {} on '{}' failed: {}", t.name.empty() ? "" : " ", t.name,
                     t.ownerLife && t.ownerLife->alive ? t.owner->TypeName() : "Behaviour",
                     t.ownerLife->alive ? t.owner->name() : t.ownerLife->lastName, message);
}

// True while the owner and the object of every routine of the nest live: a routine run for another object (or
// awaiting one of another object) must not touch that object once it is gone.
bool Alive(const RoutineTask &t) {
    if (!t.ownerLife || !t.ownerLife->alive)
        return false;
    for (Routine::Handle h = t.leaf; h;) {
        auto &p = h.promise();
        if (!p.BodyAlive())
            return false;
        if (!p.continuation)
            break;
        h = Routine::Handle::from_address(p.continuation.address());
    }
    return true;
}

// Resumes a task's innermost routine; finishes the task when it ends, fails or was stopped meanwhile.
void Resume(RoutineTask &t) {
    if (t.finished || t.running)
        return;
    if (!Alive(t)) {
        Finish(t);
        return;
    }
    SetWait(t, WaitKind::None);
    t.predicate = nullptr;
    t.running = true;
    t.leaf.resume();
    t.running = false;
    if (t.stopped) {
        Finish(t);
        return;
    }
    if (t.root.done()) {
        if (auto e = t.root.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &ex) {
                LogRoutineError(t, ex.what());
            } catch (...) {
                LogRoutineError(t, "unknown exception");
            }
        }
        Finish(t);
    }
}

// A running routine is stopped when it next suspends; any other at once.
void StopTask(RoutineTask &t) {
    if (t.running) {
        t.stopped = true;
    } else {
        Finish(t);
    }
}

template <class P> void StopWhere(P &&matches) {
    for (auto &t : S().tasks) {
        if (!t->finished && matches(*t))
            StopTask(*t);
    }
    Sweep();
}

// The phase that resumes a routine waiting for `wait`: the routine phase serves every wait but two.
WaitKind PhaseOf(WaitKind wait) {
    return wait == WaitKind::EndOfFrame || wait == WaitKind::FixedUpdate ? wait : WaitKind::NextFrame;
}

bool Due(RoutineTask &t, WaitKind phase, int frame) {
    switch (t.wait) {
    case WaitKind::NextFrame:
        return phase == WaitKind::NextFrame && frame > t.frame;
    case WaitKind::Seconds:
        return phase == WaitKind::NextFrame && frame > t.frame && Time::timeAsDouble() + kTimeSlack >= t.until;
    case WaitKind::SecondsRealtime:
        return phase == WaitKind::NextFrame && frame > t.frame && Time::realtimeAsDouble() + kTimeSlack >= t.until;
    case WaitKind::Until:
    case WaitKind::While: {
        if (phase != WaitKind::NextFrame || frame <= t.frame)
            return false;
        bool value = false;
        // The predicate may stop its own routine (directly, or by disabling or destroying the owner): marked as
        // running, the task is only flagged then, and the predicate is not freed while it runs.
        t.running = true;
        std::optional<std::string> failure;
        try {
            value = t.predicate();
        } catch (const std::exception &e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown exception";
        }
        t.running = false;
        if (failure)
            LogRoutineError(t, failure->c_str());
        if (failure || t.stopped) {
            Finish(t);
            return false;
        }
        return t.wait == WaitKind::Until ? value : !value;
    }
    case WaitKind::EndOfFrame:
        return phase == WaitKind::EndOfFrame;
    case WaitKind::FixedUpdate:
        return phase == WaitKind::FixedUpdate;
    case WaitKind::None:
        return false;
    }
    return false;
}

} // namespace

uint64_t RoutineScheduler::Start(Behaviour &owner, std::string name, Routine routine) {
    State &s = S();
    auto task = std::make_unique<RoutineTask>();
    RoutineTask &t = *task;
    t.id = s.nextId++;
    t.owner = &owner;
    t.ownerLife = owner.Life();
    t.name = std::move(name);
    t.root = routine.Release();
    t.leaf = t.root;
    t.root.promise().task = &t;
    t.frame = Time::frameCount();
    s.byId[t.id] = &t;
    s.tasks.push_back(std::move(task));
    uint64_t id = t.id;
    ++s.passes;
    Resume(t); // runs at once up to its first wait
    --s.passes;
    Sweep();
    return id;
}

void RoutineScheduler::Stop(uint64_t id) {
    auto it = S().byId.find(id);
    if (it == S().byId.end())
        return;
    StopTask(*it->second);
    Sweep();
}

void RoutineScheduler::StopAll(const Behaviour &owner) {
    StopWhere([&](const RoutineTask &t) { return t.owner == &owner; });
}

void RoutineScheduler::StopNamed(const Behaviour &owner, std::string_view name) {
    StopWhere([&](const RoutineTask &t) { return t.owner == &owner && t.name == name; });
}

bool RoutineScheduler::IsRunning(uint64_t id) {
    auto it = S().byId.find(id);
    return it != S().byId.end() && (it->second->running || Alive(*it->second));
}

void RoutineScheduler::ResumePhase(WaitKind kind) {
    State &s = S();
    // Nothing waits for the end of the frame or a fixed step: no routine to look at (one of a gone object is
    // finished by the routine phase instead).
    if (kind != WaitKind::NextFrame && s.waiting[static_cast<int>(kind)] == 0)
        return;
    ++s.passes;
    // Routines started during the pass have run already; only the ones present at its start are looked at. Each
    // pass looks only at the routines whose wait it serves: one of a gone object is finished by the first pass of its
    // own wait's phase.
    const int frame = Time::frameCount();
    size_t count = s.tasks.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask &t = *s.tasks[i];
        if (PhaseOf(t.wait) != kind || t.finished || t.running)
            continue;
        if (!Alive(t)) {
            Finish(t); // before any predicate of the nest can reach a dead object
            continue;
        }
        if (Due(t, kind, frame))
            Resume(t);
    }
    --s.passes;
    Sweep();
}

size_t RoutineScheduler::Count() { return S().byId.size(); }

void RoutineScheduler::ResetAll() {
    State &s = S();
    for (auto &t : s.tasks) {
        if (!t->running)
            Finish(*t);
    }
    s.tasks.clear();
    s.byId.clear();
    s.sweepNeeded = false;
    for (size_t &n : s.waiting)
        n = 0;
}

// --- Routine and awaitables ---

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto &p = h.promise();
    if (p.continuation) {
        Handle parent = Handle::from_address(p.continuation.address());
        if (!parent.promise().BodyAlive()) {
            // The awaiting routine's object went while this one ran: the whole nest stops here.
            if (p.task)
                p.task->stopped = true;
            return std::noop_coroutine();
        }
        if (p.task)
            p.task->leaf = parent;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto &cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    if (cp.task && (cp.task->stopped || !cp.BodyAlive())) {
        // Stopped while it ran (its owner went, say): it starts no nested routine and is finished at this wait.
        cp.task->stopped = true;
        return std::noop_coroutine();
    }
    if (cp.task)
        cp.task->leaf = child;
    return child;
}

void Routine::Awaiter::await_resume() const {
    if (child && child.promise().exception)
        std::rethrow_exception(child.promise().exception);
}

bool Coroutine::IsRunning() const { return id_ != 0 && RoutineScheduler::IsRunning(id_); }

void Coroutine::await_suspend(Routine::Handle h) const {
    uint64_t id = id_;
    detail::SuspendOn(h, WaitKind::Until, 0, [id] { return !RoutineScheduler::IsRunning(id); });
}

namespace detail {

void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate) {
    SuspendOn(h, kind, seconds);
    if (RoutineTask *t = h.promise().task)
        t->predicate = std::move(predicate);
}

void SuspendOn(Routine::Handle h, WaitKind kind, double seconds) {
    RoutineTask *t = h.promise().task;
    if (!t)
        return;
    t->leaf = h;
    SetWait(*t, kind);
    t->frame = Time::frameCount();
    // A resumed routine's predicate was let go as it resumed.
    if (t->predicate)
        t->predicate = nullptr;
    if (kind == WaitKind::Seconds)
        t->until = Time::timeAsDouble() + seconds;
    if (kind == WaitKind::SecondsRealtime)
        t->until = Time::realtimeAsDouble() + seconds;
}

} // namespace detail

} // namespace engine
