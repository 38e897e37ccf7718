// A hummingbird flying ahead of the boat toward a point that rides with the boat.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"
#include "game/stage/BirdBase.h"

namespace game {

/// A hummingbird of the ride: flies legs toward a marker 150 ahead of the boat and is taken back at the second
/// arrival.
class FlyAnimal : public BirdBase {
  public:
    /// Forward speed drawn at set-up: an integer in [2, 7).
    static constexpr int kSpeedMin = 2, kSpeedMax = 7;
    /// The bob is sin(game time) divided by this.
    static constexpr float kBobDivisor = 10.f;
    /// Game seconds from the shot to the return to the pool.
    static constexpr float kHuishouDelay = 5.f;

    bool isMove = false;
    /// Arrivals at the marker in this life.
    int arrivetDestinacounter = 0;
    /// The destination marker, riding with the boat.
    engine::Ref<engine::GameObject> lookatObj;
    /// Base height of the bob (local).
    float y = 0;

    const char *TypeName() const override { return "FlyAnimal"; }

    /// Set-up by the spawner right after the bird is taken from the pool.
    void SetFlyAnimal();
    /// Puts the marker 150 ahead of the boat and gives its world position.
    engine::Vector3 getwanderpositioninscene() override;
    /// Sets the destination and moves the marker there.
    void AddNextWanderPoint(engine::Vector3 point) override;
    /// A new leg (the point is not used): the marker ahead of the boat, the bird back to the leg's start.
    void ResetWanderPoint(engine::Vector3 point) override;
    /// "Trochilidae", a line feed and the shown reward.
    std::string GetInfo() override;
    /// The bullets' kill: the bird falls and is taken back 5 s later.
    void Die() override;
    /// Destroys the stuck bullet and removes the rigid body.
    void DestroySword();

    template <class F> void Fields(F &f) { BirdBase::Fields(f); }

    void Awake() override;
    void Update() override;

  private:
    void Wait2Huishou();
};

} // namespace game
