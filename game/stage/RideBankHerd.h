// Keeps the ground animals of a river ride on the left bank ahead of the boat, where the view can reach them.
#pragma once

#include <random>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Transform;
}

namespace game {

class GroundAniBase;

/// On the spawner of a ride stage. The animals come into the scene at its middle, in the river, and the boat leaves
/// the bank's animals behind: one that is off the left bank, or has fallen back past the side of the view (out of
/// reach and out of sight), is brought to a fresh spot on the left bank ahead, as the next of its herd coming into
/// view. The left bank is the side the view turns furthest to. A charging animal cannot cross the river to the boat:
/// it runs on along the water's edge ahead of itself, in reach, and lands no attack. Animals attacking, fleeing or
/// dead are left where they are.
class RideBankHerd : public engine::Behaviour {
  public:
    /// An animal this far round from the boat's heading (degrees, either side) counts as left behind.
    float behindBearing = 80.f;
    /// Where a spot on the bank lies in the boat's frame: this far ahead, and this far out to the left.
    float aheadMin = 45.f, aheadMax = 85.f;
    float bankNear = 20.f, bankFar = 34.f;
    /// The left bank begins this far to the left of the boat's line (the river lies between).
    float bankEdge = 16.f;
    /// A charging animal makes for the bank's edge this far ahead of itself (and of the boat).
    float chargeAhead = 30.f;
    /// Seconds between two looks at the herd.
    float lookEvery = 0.5f;

    const char *TypeName() const override { return "RideBankHerd"; }
    template <class F> void Fields(F &f) {
        f("behindBearing", behindBearing);
        f("aheadMin", aheadMin);
        f("aheadMax", aheadMax);
        f("bankNear", bankNear);
        f("bankFar", bankFar);
        f("bankEdge", bankEdge);
        f("chargeAhead", chargeAhead);
        f("lookEvery", lookEvery);
    }

    void Update() override;

    /// A spot on the left bank `ahead` along the boat's heading and `out` to its left, at ground level.
    static engine::Vector3 BankSpot(const engine::Transform &boat, float ahead, float out);
    /// True when the animal is off the left bank or lies behind the view's reach from the boat.
    bool OutOfPlace(const engine::Transform &boat, const GroundAniBase &animal) const;

  private:
    void Charge(const engine::Transform &boat, engine::Transform &animal) const;

    float untilLook_ = 0.f;
    std::minstd_rand rng_{18};
};

} // namespace game
