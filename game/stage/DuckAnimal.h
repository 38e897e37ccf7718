// A duck swimming ahead of the boat that takes off when the boat comes near.
#pragma once

#include <string>

#include "engine/math/MathTypes.h"
#include "game/stage/BirdBase.h"

namespace game {

/// A duck of the ride: swims forward, flies off when the boat is about 20 away, falls when shot.
class DuckAnimal : public BirdBase {
  public:
    /// The take-off radius is drawn in this range every frame.
    static constexpr float kTakeOffMin = 19.f, kTakeOffMax = 21.f;
    /// Per-frame interpolation toward the flight attitude and speed.
    static constexpr float kTakeOffBlend = 0.05f;
    /// Game seconds from the shot to the return to the pool.
    static constexpr float kHuishouDelay = 5.f;

    bool isMove = false;
    bool isFlyAway = false;
    /// Set at take-off; the far recycle and a new hand-out by the pool clear it.
    bool isReady2FlyAway = false;
    /// The speed the duck flies off at.
    float flySpeed = 0;
    /// The climb attitude of the flight.
    engine::Vector3 flyAwayEulerAngles{0.f};

    const char *TypeName() const override { return "DuckAnimal"; }

    /// Set-up by the spawner right after the duck is taken from the pool.
    void SetDuckAnimal();
    /// "Duck", a line feed and the shown reward.
    std::string GetInfo() override;
    /// The bullets' kill: the duck falls and is taken back 5 s later.
    void Die() override;
    /// Destroys the stuck bullet and removes the rigid body.
    void DestroySword();

    template <class F> void Fields(F &f) { BirdBase::Fields(f); }

    /// Handed out again by the pool: back on the water, its animator out of the "fly" state.
    void ResetStatus() override;

    void Awake() override;
    void Update() override;

  private:
    void TakeOff();
    void Wait2Huishou();
};

} // namespace game
