// A crate or pumpkin hanging under a parachute, sinking toward the river ahead of the boat.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/stage/BirdBase.h"

namespace game {

/// A parachute target: glides down and forward, drifts up again just above the water; a shot at it sends its
/// parachute off. The crate (a child named "箱子") holds bonus bullets.
class Qiqiu : public BirdBase {
  public:
    /// Name of the crate's collider child.
    static constexpr const char *kCrateName = "箱子";
    /// Share of the score basis shown for a pumpkin.
    static constexpr float kShownShare = 0.15f;
    /// Sink rate drawn at set-up, in units per unit of forward speed.
    static constexpr float kSinkMin = -0.48f, kSinkMax = -0.3f;
    /// Rise rate once the water is nearer than kWaterNear below.
    static constexpr float kRiseMin = 0.1f, kRiseMax = 0.12f;
    static constexpr float kWaterNear = 1.f;
    /// Layer of the river surface the downward ray looks for.
    static constexpr const char *kWaterLayer = "riversurface";
    /// Game seconds from the shot to the parking.
    static constexpr float kHuishouDelay = 5.f;

    bool isMove = false;
    bool isFlyAway = false;
    /// The parachute (on the template).
    engine::Ref<engine::GameObject> parachute;
    /// Set when the target was shot; cleared, with the parachute put back, when the pool hands the target out again.
    bool isparachuteFlyaAway = false;
    /// Vertical rate per unit of forward speed.
    float flyDownSpeed = -2.f;

    const char *TypeName() const override { return "Qiqiu"; }

    /// Set-up by the spawner right after the target is taken from the pool.
    void SetQIQIU();
    /// Called by the bullets on a hit: the parachute flies off.
    void parachuteFlyAway();
    /// The parachute's step of one frame.
    void FlyAway(float dt);
    /// The display name, a line feed, and the bonus bullets of a crate or the shown reward of a pumpkin.
    std::string GetInfo() override;
    /// Stops and is parked 5 s later (the far recycle then takes it back).
    void Die() override;
    /// Destroys the stuck bullet and removes the rigid body.
    void DestroySword();

    template <class F> void Fields(F &f) {
        BirdBase::Fields(f);
        f("parachute", parachute);
    }

    /// Handed out again by the pool: the shot body back, the parachute back on it and no longer flying off.
    void ResetStatus() override;

    void Awake() override;
    void Update() override;

  private:
    void Wait2Huishou();
    engine::Vector3 chutePosition_{0.f};
    engine::Quaternion chuteRotation_{1.f, 0.f, 0.f, 0.f};
};

} // namespace game
