// Ends a stage whose targets can no longer be reached, instead of leaving it running with nothing to shoot.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class GameManager;

/// Watches the stage in play: when for `giveUpAfter` seconds no living ground animal lies within the view's turning
/// limits, and the stage brings no ride targets or fish that could still come, the magazine is emptied so the stage
/// ends by its out-of-bullets rule; its failure panel then offers only giving up (a continue would not help).
class StageReach : public engine::Behaviour {
  public:
    /// Seconds of game time with nothing in reach before the stage ends.
    float giveUpAfter = 6.f;
    /// Degrees beyond the turning limits a target may lie and still count as in reach (the view shows that much).
    float margin = 3.f;

    /// True while the stage in play has ended this way (read by the failure panel).
    static bool OutOfReach();
    /// True when the running stage has a target the player can still turn the view onto (or one may still come).
    static bool AnythingInReach(const GameManager &gm, float margin);

    template <class F> void Fields(F &f) {
        f("giveUpAfter", giveUpAfter);
        f("margin", margin);
    }

    void Update() override;
    void OnDestroy() override;

  private:
    float unreachable_ = 0.f;
};

} // namespace game
