// A balloon hovering over the river ahead of the boat.
#pragma once

#include <string>

#include "game/stage/BobbingRideTarget.h"

namespace game {

/// A balloon that bobs one unit up and down around the height of its first activation.
class Qiqiu2 : public BobbingRideTarget {
  public:
    /// Shown share of the score basis.
    static constexpr float kShownShare = 0.1f;

    const char *TypeName() const override { return "Qiqiu2"; }

    /// "Balloon", a line feed and the shown reward.
    std::string GetInfo() override;

  protected:
    float BobHeight(float t) const override;
};

} // namespace game
