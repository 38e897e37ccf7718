// A balloon hovering over the river ahead of the boat.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/stage/BirdBase.h"

namespace game {

/// A balloon of a random colour that bobs one unit up and down around the height of its first activation.
class Qiqiu2 : public BirdBase {
  public:
    /// Shown share of the score basis.
    static constexpr float kShownShare = 0.1f;
    /// The bob's phase is drawn in [0, kPhaseMax].
    static constexpr float kPhaseMax = 3.f;
    /// Game seconds from a kill to the parking.
    static constexpr float kHuishouDelay = 5.f;

    bool isMove = false;
    bool isFlyAway = false;
    /// Base height: the world height at the first activation.
    float y = 0;
    /// Phase of the bob.
    float xiangwei = 0;
    /// A parachute, when the template has one.
    engine::Ref<engine::GameObject> parachute;
    bool isparachuteFlyaAway = false;

    const char *TypeName() const override { return "Qiqiu2"; }

    /// Set-up by the spawner right after the balloon is taken from the pool.
    void SetQIQIU();
    /// Marks the parachute as sent off (nothing calls it).
    void parachuteFlyAway();
    /// The parachute's step of one frame (nothing calls it).
    void FlyAway(float dt);
    /// "Balloon", a line feed and the shown reward.
    std::string GetInfo() override;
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

  private:
    void Wait2Huishou();
};

} // namespace game
