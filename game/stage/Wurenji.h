// A drone carrying a target board, flying ahead of the boat.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/stage/BirdBase.h"
#include "game/stage/FlyWords.h"

namespace game {

/// A drone with a board: flies straight toward a marker 150 ahead of the boat and is taken back at its arrival.
class Wurenji : public BirdBase {
  public:
    /// Forward speed drawn at set-up: a real in [3, 9].
    static constexpr float kSpeedMin = 3.f, kSpeedMax = 9.f;
    /// The bob is sin(game time) divided by this.
    static constexpr float kBobDivisor = 7.f;
    /// Game seconds from the shot to the return to the pool.
    static constexpr float kHuishouDelay = 0.1f;

    bool isMove = false;
    /// Arrivals at the marker in this life.
    int arrivetDestinacounter = 0;
    /// The destination marker, riding with the boat.
    engine::Ref<engine::GameObject> lookatObj;
    /// Base height of the bob (local).
    float y = 0;
    /// Centre of the board: the bullets measure the ring from it.
    engine::Ref<engine::Transform> bazicenter;
    /// The rising score text of the board.
    engine::Ref<FlyWords> bazifenshu;

    const char *TypeName() const override { return "Wurenji"; }

    /// Set-up by the spawner right after the drone is taken from the pool.
    void SetFlyAnimal();
    /// Puts the marker 150 ahead of the boat and gives its world position.
    engine::Vector3 getwanderpositioninscene() override;
    /// Sets the destination and moves the marker there.
    void AddNextWanderPoint(engine::Vector3 point) override;
    /// Does nothing: the drone flies one leg.
    void ResetWanderPoint(engine::Vector3 point) override;
    /// "Trochilidae", a line feed and the shown reward.
    std::string GetInfo() override;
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
    void Update() override;

  private:
    void Wait2Huishou();
};

} // namespace game
