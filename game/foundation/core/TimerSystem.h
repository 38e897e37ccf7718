// A fixed-step timer service and a list of per-frame callbacks.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace game {

/// A timer's callback; timers are removed by the same handle they were added with.
using TimerAction = std::shared_ptr<std::function<void(const std::any &)>>;

/// One pending timer.
struct Timer {
    /// Seconds left.
    float remainingTime = 0;
    /// Called with userData when the time is up; a timer without one stays in the list.
    TimerAction action;
    /// Handed to the action.
    std::any userData;
};

/// Counts timers down in fixed steps of game time (a 1 s timer at time scale 0.5 fires after 2 s of real time)
/// and runs per-frame callbacks.
class TimerSystem : public engine::Behaviour {
  public:
    /// The last created system.
    static TimerSystem *Instance() { return instance_.Get(); }
    /// Game time since start.
    static float UpdateTime();
    /// The fixed-step clock.
    static float FixedTime();

    TimerSystem();
    /// Appends a timer.
    void AddTimer(TimerAction action, float seconds, std::any userData = {});
    /// Queues the first timer with this action for removal.
    void RemoveTimer(const TimerAction &action);
    /// Removes every timer and empties the removal queue.
    void ClearTimer();
    /// Adds or removes a per-frame callback (by the handle it was added with).
    void RegistUpdate(std::shared_ptr<std::function<void()>> callback);
    void UnregistUpdate(const std::shared_ptr<std::function<void()>> &callback);
    /// Runs the per-frame callbacks now.
    void OnUpdate();
    /// The timers in order of addition.
    const std::vector<std::shared_ptr<Timer>> &timers() const { return _timerList; }

    void FixedUpdate() override;
    void Update() override;

  private:
    static inline engine::Ref<TimerSystem> instance_;
    std::vector<std::shared_ptr<Timer>> _timerList;
    std::vector<std::shared_ptr<Timer>> _timerRemoveList;
    std::vector<std::shared_ptr<std::function<void()>>> onUpdate;
};

} // namespace game
