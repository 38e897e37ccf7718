// Base of the ride targets that bob over the river ahead of the boat: the balloon and the barrel.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/stage/BirdBase.h"

namespace game {

/// A target of a random colour that drifts forward and bobs around the world height of its first activation.
class BobbingRideTarget : public BirdBase {
  public:
    /// The bob's phase is drawn in [0, kPhaseMax].
    static constexpr float kPhaseMax = 3.f;
    /// Game seconds from a kill to the parking.
    static constexpr float kHuishouDelay = 5.f;

    bool isMove = false;
    bool isFlyAway = false;
    /// Base height: the world height at the first activation, kept for every later life.
    float y = 0;
    /// Phase of the bob.
    float xiangwei = 0;
    /// A parachute, when the template has one (it is never sent off).
    engine::Ref<engine::GameObject> parachute;
    bool isparachuteFlyaAway = false;

    /// Set-up by the spawner right after the target is taken from the pool.
    void SetQIQIU();
    /// Marks the parachute as sent off (nothing calls it).
    void parachuteFlyAway();
    /// The parachute's step of one frame (nothing calls it).
    void FlyAway(float dt);
    /// Stops and is parked 5 s later (the far recycle then takes it back).
    void Die() override;
    /// Destroys the stuck bullet and removes the rigid body.
    void DestroySword();

    template <class F> void Fields(F &f) {
        BirdBase::Fields(f);
        f("parachute", parachute);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

  protected:
    /// The local height of the bob at game time `t`.
    virtual float BobHeight(float t) const = 0;

  private:
    void Wait2Huishou();
};

} // namespace game
