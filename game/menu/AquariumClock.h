// The aquarium's clock on the saved record: oxygen drains with real time, and a tank long without oxygen loses its
// fish one by one. Times are differences of absolute instants, so a clock change of zone or season moves nothing.
#pragma once

#include <functional>

#include "game/foundation/save/DateTime.h"

namespace game {
class SaveData;
}

namespace game::menu {

/// Seconds per unit of oxygen.
constexpr double kOxygenStepSeconds = 6 * 60;
/// Seconds without oxygen before the first fish dies, and between later deaths.
constexpr double kFirstDeathSeconds = 12 * 3600;
constexpr double kNextDeathSeconds = 3 * 3600;
constexpr int kOxygenMax = 240;
/// The three action counters: their cap, their refill per tick and the cost of a press.
constexpr int kCounterMax = 400;
constexpr int kCounterRefill = 5;
constexpr int kCounterCost = 20;
/// Oxygen per press of the oxygen button.
constexpr int kOxygenPerPress = 10;

/// One tick of the clock at `now`. `hasShownFish` tells whether the tank shows any fish; `killNext` kills the first
/// live shown fish and returns false when every shown fish is already dead. The counters grow by one refill.
void AquariumTick(SaveData &save, const DateTime &now, bool hasShownFish, const std::function<bool()> &killNext);

/// Adds oxygen for a press: capped at the maximum, and the death clock stops.
void AddOxygen(SaveData &save);

} // namespace game::menu
