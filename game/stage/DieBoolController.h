// The award for a shot duck or hummingbird.
#pragma once

#include "engine/core/Behaviour.h"

namespace game {

/// Pays a share of the score basis through the AddScore event when the bullets kill the duck or hummingbird it sits
/// on.
class DieBoolController : public engine::Behaviour {
  public:
    /// Shares of the score basis paid for the two kinds, found by the object's name.
    static constexpr float kHummingbirdShare = 0.3f;
    static constexpr float kDuckShare = 0.2f;
    static constexpr const char *kHummingbirdName = "蜂鸟(Clone)";
    static constexpr const char *kDuckName = "鸭子(Clone)";
    /// Pitch of the hit sound.
    static constexpr float kHitPitch = 0.9f;

    /// The award for an object of another name (set on the template), then the last award made.
    int mscore = 0;

    const char *TypeName() const override { return "DieBoolController"; }

    /// Logs the kill, plays the hit sound and broadcasts the award.
    void DieBoolSize();

    template <class F> void Fields(F &f) { f("mscore", mscore); }
};

} // namespace game
