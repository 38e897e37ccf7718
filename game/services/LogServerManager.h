// The game's analytics events: stage start and end, money and item changes and advert rewards.
#pragma once

#include <string>

#include "game/foundation/core/MonoSingleton.h"

namespace game {

/// The single entry for named analytics events; every event goes out through the service facade.
class LogServerManager : public MonoSingleton<LogServerManager> {
  public:
    /// Seconds of the stage just ended; used while "stage_end" is built, then 0.
    int levelTime = 0;

    const char *TypeName() const override { return "LogServerManager"; }
    template <class F> void Fields(F &) {}

    /// "stage_start" with the level id; notes the start time.
    void LogStartBattle();
    /// "stage_end" with the level, whole seconds since the start and the result.
    void LogMissionPassEvent(const std::string &stage, int value);
    /// "money_change" with the amount and the reason.
    void LogMoneyChange(int money, const std::string &reason);
    /// "item_change" with the item name and the reason.
    void LogItemChange(const std::string &name, const std::string &reason);
    /// "ad" with the reward's label.
    void LogRewardAd(const std::string &id);
};

} // namespace game
