// A barrel floating on the river ahead of the boat.
#pragma once

#include <string>

#include "game/stage/BobbingRideTarget.h"

namespace game {

/// A barrel drifting forward and rocking on the water below the height of its first activation.
class Tongzi : public BobbingRideTarget {
  public:
    /// Shown share of the score basis.
    static constexpr float kShownShare = 0.1f;
    /// Float depth below the base height and the bob's amplitude.
    static constexpr float kDraught = 0.43f;
    static constexpr float kBobAmplitude = 0.1f;

    const char *TypeName() const override { return "Tongzi"; }

    /// "Bucket", a line feed and the shown reward.
    std::string GetInfo() override;

  protected:
    float BobHeight(float t) const override;
};

} // namespace game
