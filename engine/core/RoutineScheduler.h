// Internal to engine/core: the running routines and their resumption by frame phase.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

/// One started routine: its frames, its owner and what it waits for.
class RoutineTask {
  public:
    uint64_t id = 0;
    Behaviour *owner = nullptr;
    std::shared_ptr<ObjectLife> ownerLife;
    std::string name;
    Routine::Handle root;
    /// The innermost routine of the nest: the one to resume.
    Routine::Handle leaf;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int frame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

/// Starts, resumes and stops routines.
class RoutineScheduler {
  public:
    /// Starts a routine for `owner` and runs it to its first wait.
    static uint64_t Start(Behaviour &owner, std::string name, Routine routine);
    /// Stops one routine (deferred to its suspension when it is running).
    static void Stop(uint64_t id);
    /// Stops the routines of an owner (all, or those with this name).
    static void StopAll(const Behaviour &owner);
    static void StopNamed(const Behaviour &owner, std::string_view name);
    /// True while a routine runs or waits.
    static bool IsRunning(uint64_t id);
    /// Resumes the routines whose wait of this kind is over. `kind` is NextFrame for the routine phase (which also
    /// serves seconds and predicate waits), EndOfFrame or FixedUpdate.
    static void ResumePhase(WaitKind kind);
    /// Number of routines alive.
    static size_t Count();
    /// Destroys every routine.
    static void ResetAll();
};

} // namespace engine
