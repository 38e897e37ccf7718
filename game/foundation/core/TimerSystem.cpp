/*
 * Counts timers down on fixed steps and runs per-frame callbacks on ordinary updates. Timers leave
 * through a queue that is emptied at the end of a fixed step, whether they expired or were removed
 * by handle. Creating a system makes it the current instance.
 */
#include "game/foundation/core/TimerSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

TimerSystem::TimerSystem() { instance_ = this; }

float TimerSystem::UpdateTime() { return engine::Time::time(); }

float TimerSystem::FixedTime() { return engine::Time::fixedTime(); }

void TimerSystem::AddTimer(TimerAction action, float seconds, std::any userData) {
    auto timer = std::make_shared<Timer>();
    timer->remainingTime = seconds;
    timer->action = std::move(action);
    timer->userData = std::move(userData);
    _timerList.push_back(std::move(timer));
}

void TimerSystem::RemoveTimer(const TimerAction &action) {
    for (auto &t : _timerList) {
        if (t->action == action) {
            _timerRemoveList.push_back(t);
            return;
        }
    }
}

void TimerSystem::ClearTimer() {
    _timerList.clear();
    _timerRemoveList.clear();
}

void TimerSystem::RegistUpdate(std::shared_ptr<std::function<void()>> callback) {
    onUpdate.push_back(std::move(callback));
}

void TimerSystem::UnregistUpdate(const std::shared_ptr<std::function<void()>> &callback) {
    if (auto it = std::find(onUpdate.begin(), onUpdate.end(), callback); it != onUpdate.end())
        onUpdate.erase(it);
}

void TimerSystem::OnUpdate() {
    // Iterates over a copy, so a callback may register or unregister others; such changes show
    // from the next pass.
    auto callbacks = onUpdate;
    for (auto &c : callbacks) {
        if (c && *c)
            (*c)();
    }
}

void TimerSystem::FixedUpdate() {
    // Fixed steps already follow game time, so one step's length is the game time it covers.
    const float step = engine::Time::fixedDeltaTime();
    // The copy lets an action add or clear timers during the loop. A timer added here first counts
    // down in the next step.
    auto timers = _timerList;
    for (auto &t : timers) {
        t->remainingTime -= step;
        // With a step of 0.02, a timer of 0.05 goes to 0.03, 0.01, then -0.01, and fires on the
        // third step.
        if (t->remainingTime <= 0 && t->action && *t->action) {
            (*t->action)(t->userData);
            _timerRemoveList.push_back(t);
        }
    }
    for (auto &r : _timerRemoveList) {
        // A timer may be queued twice, by RemoveTimer and by expiry; the second search finds
        // nothing.
        if (auto it = std::find(_timerList.begin(), _timerList.end(), r); it != _timerList.end())
            _timerList.erase(it);
    }
    _timerRemoveList.clear();
}

void TimerSystem::Update() { OnUpdate(); }

} // namespace game
