// Owns the active tweens and steps them once a frame from the tweens phase.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

/// Every active tween; Update is called once a frame with the game and the real frame time.
class TweenManager {
  public:
    /// Ease of new tweens (the library default is OutQuad).
    static inline Ease defaultEase = Ease::OutQuad;
    /// Whether new tweens are killed when they complete.
    static inline bool defaultAutoKill = true;
    /// Clock of new tweens.
    static inline UpdateType defaultUpdateType = UpdateType::Normal;

    /// Registers a new tween (the factories do this).
    static void Add(std::shared_ptr<Tween> tween);
    /// Steps every tween: game-time ones by deltaTime, real-time ones by unscaledDeltaTime.
    static void Update(float deltaTime, float unscaledDeltaTime);

    /// Kills every tween whose target is `target`; returns how many.
    static int KillTweensOf(const void *target, bool complete = false);
    /// Completes every tween of a target; returns how many.
    static int CompleteTweensOf(const void *target);
    /// Pauses or resumes every tween of a target; returns how many.
    static int PauseTweensOf(const void *target);
    static int PlayTweensOf(const void *target);
    /// True when an active, playing tween has this target.
    static bool IsTweening(const void *target);
    /// The active tweens of a target.
    static std::vector<std::shared_ptr<Tween>> TweensOf(const void *target);
    /// Kills every tween; returns how many.
    static int KillAll(bool complete = false);
    /// Number of active tweens (killed ones leave at the next Update).
    static int ActiveCount();
    /// Ends a tween whose linked target is gone, without calling back; true when it did so.
    static bool DropIfTargetGone(Tween &tween);
    /// Drops every tween and restores the defaults (for tests and scene resets).
    static void Reset();
    /// Adds the tweens-phase hook stepping every tween by Time's frame times (call once after Engine::Reset; a
    /// second call replaces the first). Returns the hook id.
    static int InstallHook();

  private:
    static std::vector<std::shared_ptr<Tween>> &List();
};

} // namespace engine
