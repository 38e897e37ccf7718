// A speedboat carrying a table with bottles, overtaking the player's boat.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/stage/OneLegRideTarget.h"

namespace game {

/// A speedboat with five bottles on a table: steers toward a marker 150 ahead of the boat and is taken back, bottles
/// and all, at its arrival.
class OpponentKuaiting_JIUPING : public OneLegRideTarget {
  public:
    /// Forward speed drawn at set-up: a real in [1, 4].
    static constexpr float kSpeedMin = 1.f, kSpeedMax = 4.f;
    /// Bottles put on the table at set-up, their scale, the height of the first and the step between two.
    static constexpr int kBottles = 5;
    static constexpr float kBottleScale = 0.55f;
    static constexpr float kFirstBottle = 1.34f;
    static constexpr float kBottleStep = 0.7f;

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
    /// "Bottle", a line feed and the shown reward.
    std::string GetInfo() override;

    template <class F> void Fields(F &f) {
        OneLegRideTarget::Fields(f);
        f("zhuozi", zhuozi);
        f("zhuoziCenter", zhuoziCenter);
        f("jiuping", jiuping);
    }

    void Update() override;

  private:
    void PutBottles();
};

} // namespace game
