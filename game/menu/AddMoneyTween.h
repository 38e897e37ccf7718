// The coin burst of a money grant: coin icons scatter around the grant's button and fly to the money counter.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

/// A pooled burst under the menu's coin layer; enabling it spawns `itemCount` coins and flies them home.
class AddMoneyTween : public engine::Behaviour {
  public:
    /// Game seconds between two coins appearing, and between two coins setting off.
    static constexpr float kSpawnInterval = 0.04f;
    static constexpr float kLaunchInterval = 0.06f;
    /// Game seconds of a coin's scatter and of its flight to the counter.
    static constexpr float kScatterTime = 0.2f;
    static constexpr float kFlyTime = 0.5f;
    /// Game seconds before the first coin sets off, and from the last one's start to the burst's end.
    static constexpr float kFlyDelay = 0.1f;
    static constexpr float kLinger = 1.f;
    /// Coins scatter to whole offsets in [-kScatter, kScatter) on each axis.
    static constexpr int kScatter = 100;

    /// Template of one coin icon.
    engine::Ref<engine::GameObject> item_Money;
    /// Coins this burst spawns; read again before each coin.
    int itemCount = 0;
    /// The coins of the current burst, in spawn order.
    std::vector<engine::Ref<engine::GameObject>> list_Item;

    const char *TypeName() const override { return "AddMoneyTween"; }

    template <class F> void Fields(F &f) {
        f("item_Money", item_Money);
        f("itemCount", itemCount);
    }

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine Spawn();
    engine::Routine Fly();
    void ReturnCoins();
};

} // namespace game
