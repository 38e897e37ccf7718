// Base of the ride targets that run one leg toward a point ahead of the boat: the drone and the two speedboats.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"
#include "game/stage/BirdBase.h"
#include "game/stage/FlyWords.h"

namespace game {

/// A target that rides in the fly area toward a marker 150 ahead of the boat and goes back to the pool at its first
/// arrival, with the bullets stuck in it.
class OneLegRideTarget : public BirdBase {
  public:
    /// Game seconds from a kill to the return to the pool.
    static constexpr float kHuishouDelay = 0.1f;

    bool isMove = false;
    /// Arrivals at the marker in this life.
    int arrivetDestinacounter = 0;
    /// The destination marker, riding with the boat.
    engine::Ref<engine::GameObject> lookatObj;
    /// Local height at set-up: the base of the drone's bob.
    float y = 0;
    /// Centre of the board: the bullets measure the ring from it.
    engine::Ref<engine::Transform> bazicenter;
    /// The rising score text of the board.
    engine::Ref<FlyWords> bazifenshu;

    /// Puts the marker 150 ahead of the boat and gives its world position.
    engine::Vector3 getwanderpositioninscene() override;
    /// Sets the destination and moves the marker there.
    void AddNextWanderPoint(engine::Vector3 point) override;
    /// Does nothing: one leg only.
    void ResetWanderPoint(engine::Vector3 point) override;
    /// Falls when killed and is taken back 0.1 s later.
    void Die() override;
    /// Destroys the stuck bullet and removes the rigid body.
    void DestroySword();

    template <class F> void Fields(F &f) {
        BirdBase::Fields(f);
        f("bazicenter", bazicenter);
        f("bazifenshu", bazifenshu);
    }

    void Awake() override;

  protected:
    /// The set-up of a leg: the marker ahead as the destination, the target back to the leg's start, a forward speed
    /// drawn in [speedMin, speedMax], moving and alive.
    void StartLeg(float speedMin, float speedMax);
    /// One frame of the leg: turned to the marker when `steer`, forward, bobbing by sin(game time) / `bobDivisor`
    /// when that is not 0, then the arrival. True at the arrival that returned the target to the pool.
    bool Sail(bool steer, float bobDivisor);

  private:
    void Wait2Huishou();
};

} // namespace game
