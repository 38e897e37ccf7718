// A tween: drives something from a start to an end over time, with easing, delay, loops and callbacks.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

/// How loops after the first play.
enum class LoopType { Restart, Yoyo, Incremental };

/// Which clock advances a tween.
enum class UpdateType { Normal, Unscaled };

class Sequence;
class TweenManager;

/// Base of every tween; created through Tween::To (Tweener.h), Sequence::Create or the DO helpers, owned by
/// TweenManager while active, and held by callers as std::shared_ptr (a killed tween is inert, never dangling).
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    Tween(const Tween &) = delete;
    Tween &operator=(const Tween &) = delete;

    /// Sets the ease (Unset: the library default); overshoot/amplitude and period as in Easing::Evaluate.
    Tween &SetEase(Ease ease);
    Tween &SetEase(Ease ease, float overshoot, float period = 0);
    /// Seconds to wait before the first loop (the start value is captured when it ends).
    Tween &SetDelay(float seconds);
    /// Number of loops (-1 for ever) and how they repeat.
    Tween &SetLoops(int loops, LoopType type = LoopType::Restart);
    /// With false the tween stays after completing, so Restart can replay it.
    Tween &SetAutoKill(bool autoKill);
    /// The clock: Normal is game time, Unscaled is real time (runs at time scale 0).
    Tween &SetUpdate(UpdateType type);
    /// True: real time (unscaled); false: game time.
    Tween &SetUpdate(bool unscaled);
    /// The end value is relative to the captured start value.
    Tween &SetRelative(bool relative = true);
    /// Identifies the tween's target for TweenManager::KillTweensOf and friends.
    Tween &SetTarget(const void *target);
    /// A liveness test checked before each step; once false the tween kills itself without callbacks.
    Tween &SetLink(std::function<bool()> alive);
    /// Called once when the tween starts playing after its delay (again after a Restart).
    Tween &OnStart(std::function<void()> fn);
    /// Called after every step that moved the value.
    Tween &OnUpdate(std::function<void()> fn);
    /// Called at the end of each loop.
    Tween &OnStepComplete(std::function<void()> fn);
    /// Called when every loop has run (or on Complete / Kill(true)).
    Tween &OnComplete(std::function<void()> fn);
    /// Called when the tween is killed.
    Tween &OnKill(std::function<void()> fn);

    /// Stops the tween for good; with complete, first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end (the last loop's end; the current loop's end for endless loops) and calls OnComplete.
    void Complete();
    /// Holds the tween where it is.
    void Pause();
    /// Resumes a paused tween.
    void Play();
    /// Replays from the captured start value (the delay too, when asked), without capturing again.
    void Restart(bool includeDelay = true);
    /// Goes back to the start value and pauses.
    void Rewind(bool includeDelay = true);
    /// Jumps to a position in seconds (delay included) and optionally plays on from there.
    void Goto(float position, bool andPlay = false);

    /// False once killed.
    bool IsActive() const { return !killed_; }
    /// Active, not paused and not complete.
    bool IsPlaying() const { return !killed_ && !paused_ && !complete_; }
    /// True after the last loop ran.
    bool IsComplete() const { return complete_; }
    /// True once the delay ended and the start value was captured.
    bool HasStarted() const { return started_; }
    /// Length of one loop, or of every loop (-1 loops gives infinity).
    float Duration(bool includeLoops = true) const;
    /// Seconds played after the delay.
    float Elapsed() const;
    /// Loops completed so far.
    int CompletedLoops() const { return completedLoops_; }
    /// The delay.
    float delay() const { return delay_; }
    /// The target set by SetTarget, or null.
    const void *target() const { return target_; }
    /// The clock the tween runs on.
    UpdateType updateType() const { return updateType_; }

  protected:
    explicit Tween(float duration);
    /// Captures the start value (called once, when the delay ends).
    virtual void Startup() = 0;
    /// Shows the value at a time inside a loop (loopIndex counts completed loops; backward for yoyo returns).
    virtual void Apply(float loopTime, int loopIndex, bool backward) = 0;
    /// True when each loop starts where the last one ended.
    bool incremental() const { return loopType_ == LoopType::Incremental; }
    /// Eased progress at a time inside one loop.
    float EasedProgress(float loopTime) const;

    Ease ease_;
    float overshoot_;
    float period_ = 0;
    float duration_;
    bool relative_ = false;

  private:
    friend class Sequence;
    friend class TweenManager;

    void Advance(float dt);
    void GotoPosition(double position, bool forceEnd);
    double FullDuration() const;
    void Fire(const std::function<void()> &fn);

    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool autoKill_;
    UpdateType updateType_ = UpdateType::Normal;
    const void *target_ = nullptr;
    std::function<bool()> alive_;
    std::function<void()> onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

    double position_ = 0;
    int completedLoops_ = 0;
    bool started_ = false;
    bool startFired_ = false;
    bool complete_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
};

} // namespace engine
