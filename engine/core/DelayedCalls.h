// Internal to engine/core: Invoke and InvokeRepeating by method name.
#pragma once

#include <string>

namespace engine {

class Behaviour;

/// The pending delayed calls.
class DelayedCalls {
  public:
    /// Schedules `name` on `owner` after `delay` game seconds, then every `rate` seconds when rate > 0.
    static void Schedule(Behaviour &owner, const std::string &name, float delay, float rate);
    /// Cancels the calls of an owner (all when name is null).
    static void Cancel(const Behaviour &owner, const std::string *name);
    /// True when a call of the owner (of this name, when given) is pending.
    static bool Pending(const Behaviour &owner, const std::string *name);
    /// Runs the calls that are due.
    static void RunDue();
    /// Drops every call.
    static void ResetAll();
};

} // namespace engine
