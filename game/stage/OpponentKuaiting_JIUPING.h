// A speedboat carrying a table with bottles, overtaking the player's boat.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/stage/BirdBase.h"
#include "game/stage/FlyWords.h"

namespace game {

/// A speedboat with five bottles on a table: steers toward a marker 150 ahead of the boat and is taken back, bottles
/// and all, at its arrival.
class OpponentKuaiting_JIUPING : public BirdBase {
  public:
    /// Forward speed drawn at set-up: a real in [1, 4].
    static constexpr float kSpeedMin = 1.f, kSpeedMax = 4.f;
    /// Game seconds from the shot to the return to the pool.
    static constexpr float kHuishouDelay = 0.1f;
    /// Bottles put on the table at set-up, their scale, the height of the first and the step between two.
    static constexpr int kBottles = 5;
    static constexpr float kBottleScale = 0.55f;
    static constexpr float kFirstBottle = 1.34f;
    static constexpr float kBottleStep = 0.7f;

    bool isMove = false;
    /// Arrivals at the marker in this life.
    int arrivetDestinacounter = 0;
    /// The destination marker, riding with the boat.
    engine::Ref<engine::GameObject> lookatObj;
    /// Local height at set-up.
    float y = 0;
    /// Board fields of the speedboats (this one carries no board).
    engine::Ref<engine::Transform> bazicenter;
    engine::Ref<FlyWords> bazifenshu;
    /// The table the bottles stand on, and its centre marker.
    engine::Ref<engine::GameObject> zhuozi;
    engine::Ref<engine::Transform> zhuoziCenter;
    /// The bottles of this life.
    std::vector<engine::Ref<engine::GameObject>> jiupings;
    /// The bottle template.
    engine::Ref<engine::GameObject> jiuping;

    const char *TypeName() const override { return "OpponentKuaiting_JIUPING"; }

    /// Set-up by the spawner right after the speedboat is taken from the pool: the bottles, then the leg.
    void SetFlyAnimal();
    /// Puts the marker 150 ahead of the boat and gives its world position.
    engine::Vector3 getwanderpositioninscene() override;
    /// Sets the destination and moves the marker there.
    void AddNextWanderPoint(engine::Vector3 point) override;
    /// Does nothing: the speedboat runs one leg.
    void ResetWanderPoint(engine::Vector3 point) override;
    /// "Bottle", a line feed and the shown reward.
    std::string GetInfo() override;
    /// Stops when killed and is taken back 0.1 s later (the bottles stay).
    void Die() override;
    /// Destroys the stuck bullet and removes the rigid body.
    void DestroySword();

    template <class F> void Fields(F &f) {
        BirdBase::Fields(f);
        f("bazicenter", bazicenter);
        f("bazifenshu", bazifenshu);
        f("zhuozi", zhuozi);
        f("zhuoziCenter", zhuoziCenter);
        f("jiuping", jiuping);
    }

    void Awake() override;
    void Update() override;

  private:
    void PutBottles();
    void Wait2Huishou();
};

} // namespace game
