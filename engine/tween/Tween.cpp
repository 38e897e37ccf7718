/*
 * Turns elapsed time into a loop index and a time within that loop, and hands both to the
 * subclass's Apply. Advance, Goto and Complete all meet in GotoPosition, which captures the start
 * value once, applies the current value and then fires the callbacks in order: start, step,
 * update, complete. position_ counts seconds from the beginning of the delay, so the delay is
 * taken off before loops are worked out. Callbacks may kill or restart the tween, so killed_ is
 * read again between them.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween::Tween(float duration)
    : ease_(TweenManager::defaultEase), overshoot_(std::numeric_limits<float>::quiet_NaN()),
      duration_(std::isfinite(duration) && duration > 0 ? duration : 0.0f), autoKill_(TweenManager::defaultAutoKill),
      updateType_(TweenManager::defaultUpdateType) {}

Tween &Tween::SetEase(Ease ease) {
    ease_ = ease == Ease::Unset ? TweenManager::defaultEase : ease;
    overshoot_ = std::numeric_limits<float>::quiet_NaN();
    period_ = 0;
    return *this;
}

Tween &Tween::SetEase(Ease ease, float overshoot, float period) {
    // The one-argument overload clears overshoot_ and period_, so it has to run before they are
    // stored.
    SetEase(ease);
    overshoot_ = overshoot;
    period_ = period;
    return *this;
}

Tween &Tween::SetDelay(float seconds) {
    if (!started_)
        delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    return *this;
}

Tween &Tween::SetLoops(int loops, LoopType type) {
    if (started_)
        return *this;
    // A negative count becomes -1 for endless, which the other methods test as loops_ < 0; 0
    // becomes 1, so the tween plays at least once.
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return *this;
}

Tween &Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween &Tween::SetUpdate(UpdateType type) {
    updateType_ = type;
    return *this;
}

Tween &Tween::SetUpdate(bool unscaled) { return SetUpdate(unscaled ? UpdateType::Unscaled : UpdateType::Normal); }

Tween &Tween::SetRelative(bool relative) {
    if (!started_)
        relative_ = relative;
    return *this;
}

Tween &Tween::SetTarget(const void *target) {
    target_ = target;
    return *this;
}

Tween &Tween::SetLink(std::function<bool()> alive) {
    alive_ = std::move(alive);
    return *this;
}

Tween &Tween::OnStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
}

Tween &Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

Tween &Tween::OnStepComplete(std::function<void()> fn) {
    onStepComplete_ = std::move(fn);
    return *this;
}

Tween &Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

Tween &Tween::OnKill(std::function<void()> fn) {
    onKill_ = std::move(fn);
    return *this;
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops)
        return duration_;
    if (loops_ < 0)
        return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

float Tween::Elapsed() const { return static_cast<float>(std::max(0.0, position_ - delay_)); }

double Tween::FullDuration() const {
    if (loops_ < 0)
        return std::numeric_limits<double>::infinity();
    return delay_ + static_cast<double>(duration_) * loops_;
}

float Tween::EasedProgress(float loopTime) const {
    if (duration_ <= 0)
        return 1;
    return Easing::Evaluate(ease_, loopTime / duration_, overshoot_, period_);
}

void Tween::Fire(const std::function<void()> &fn) {
    if (!fn)
        return;
    // A callback may replace itself or kill the tween; run a copy.
    auto copy = fn;
    try {
        copy();
    } catch (const std::exception &e) {
        Debug::LogErrorf("Tween callback failed: {}", e.what());
    } catch (...) {
        Debug::LogError("Tween callback failed");
    }
}

void Tween::Advance(float dt) {
    if (killed_ || paused_ || complete_)
        return;
    // A negative or non-finite step counts as 0 yet still goes through GotoPosition, so past the
    // delay the value is applied and OnUpdate fires.
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    GotoPosition(position_ + dt, false);
}

void Tween::GotoPosition(double position, bool forceEnd) {
    if (killed_)
        return;
    // A callback may drop the last outside reference; this one keeps the object alive until the
    // method returns. lock() gives null instead of throwing when no shared_ptr owns the tween.
    auto keepAlive = weak_from_this().lock();
    double full = FullDuration();
    position_ = std::clamp(position, 0.0, full);
    if (position_ < delay_ && !forceEnd) {
        // Still waiting; once played (sequences going back, Goto) the start value shows.
        if (started_)
            Apply(0, 0, false);
        return;
    }
    if (!started_) {
        started_ = true;
        Startup();
    }
    if (!startFired_) {
        startFired_ = true;
        Fire(onStart_);
        if (killed_)
            return;
    }
    double played = std::max(0.0, position_ - delay_);
    int loopIndex = 0;
    double local = 0;
    bool done = false;
    if (duration_ <= 0) {
        loopIndex = loops_ > 0 ? loops_ - 1 : completedLoops_;
        local = 0;
        done = loops_ > 0 || forceEnd;
    } else if (forceEnd || (loops_ > 0 && played >= static_cast<double>(duration_) * loops_)) {
        // An endless tween forced to its end has no last loop, so it finishes the one it is in,
        // taken from completedLoops_.
        loopIndex = loops_ > 0 ? loops_ - 1 : completedLoops_;
        local = duration_;
        done = true;
    } else {
        // With a delay of 1, a duration of 2 and position 4.5, played is 3.5, loopIndex 1 and
        // local 1.5; a Yoyo loop runs backward there, giving t = 0.5.
        loopIndex = static_cast<int>(std::floor(played / duration_));
        local = played - static_cast<double>(loopIndex) * duration_;
    }
    bool backward = loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1;
    float t = duration_ <= 0 ? 0.0f : static_cast<float>(backward ? duration_ - local : local);
    // A zero-length tween shows its end at once.
    if (duration_ <= 0)
        t = backward ? 0.0f : duration_;
    Apply(t, loopIndex, backward);
    int finishedLoops = done ? (loops_ > 0 ? loops_ : completedLoops_ + 1) : loopIndex;
    // One long step can cross several loops, and OnStepComplete fires once for each. After a jump
    // back the count is lowered below, so replayed loops report again.
    while (completedLoops_ < finishedLoops && !killed_) {
        ++completedLoops_;
        Fire(onStepComplete_);
    }
    if (completedLoops_ > finishedLoops)
        completedLoops_ = finishedLoops;
    if (killed_)
        return;
    Fire(onUpdate_);
    if (killed_)
        return;
    if (done && !complete_) {
        // Set before the callback so that a Restart inside it can clear the flag and escape the
        // auto-kill below.
        complete_ = true;
        Fire(onComplete_);
        // A completion callback may restart the tween: it then lives on.
        if (autoKill_ && !inSequence_ && complete_)
            Kill(false);
    } else if (!done) {
        complete_ = false;
    }
}

void Tween::Kill(bool complete) {
    if (killed_)
        return;
    if (complete && !complete_)
        Complete();
    // Complete may already have auto-killed the tween; going on would fire OnKill twice.
    if (killed_)
        return;
    killed_ = true;
    Fire(onKill_);
}

void Tween::Complete() {
    if (killed_ || complete_)
        return;
    GotoPosition(FullDuration(), true);
}

void Tween::Pause() { paused_ = true; }

void Tween::Play() { paused_ = false; }

void Tween::Restart(bool includeDelay) {
    if (killed_)
        return;
    Rewind(includeDelay);
    paused_ = false;
}

void Tween::Rewind(bool includeDelay) {
    if (killed_)
        return;
    complete_ = false;
    completedLoops_ = 0;
    // OnStart fires again on the next play, while started_ stays true so that Startup isn't
    // repeated.
    startFired_ = false;
    paused_ = true;
    position_ = includeDelay ? 0.0 : delay_;
    // The start value captured on the first play is shown again; nothing is captured anew.
    if (started_)
        Apply(0, 0, false);
}

void Tween::Goto(float position, bool andPlay) {
    if (killed_)
        return;
    // Cleared first so that landing on the end counts as a new completion and fires OnComplete
    // again.
    complete_ = false;
    GotoPosition(std::max(0.0f, position), false);
    paused_ = !andPlay;
}

} // namespace engine
