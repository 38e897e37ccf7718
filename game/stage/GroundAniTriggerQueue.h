// A ground animal's animation queue: animator triggers fired one at a time, and the agent's speed set from the
// animation that plays.
#pragma once

#include <string>

#include "engine/core/Routine.h"

namespace game {

class GroundAniBase;

/// Feeds the animal's `Triggers` to its animator; owned by the animal.
class GroundAniTriggerQueue {
  public:
    explicit GroundAniTriggerQueue(GroundAniBase &animal) : animal_(animal) {}
    GroundAniTriggerQueue(const GroundAniTriggerQueue &) = delete;
    GroundAniTriggerQueue &operator=(const GroundAniTriggerQueue &) = delete;

    /// Queues a trigger and switches the footsteps.
    void Push(const std::string &trigger);
    /// The hit clip's events: it holds the animal, then lets it run on.
    void Pause();
    void Restart();
    /// The queue routine, run on the animal while it is enabled.
    engine::Routine Run();

  private:
    GroundAniBase &animal_;
    int hitHoldSteps_ = 0;
};

} // namespace game
