#include "game/services/LogServerManager.h"

#include <cmath>

#include "game/foundation/save/DateTime.h"
#include "game/services/SDK.h"
#include "game/services/StageFacts.h"

namespace game {

// Without a stage controller the reports carry what a fresh controller holds: level 0 and no start time.
void LogServerManager::LogStartBattle() {
    IStageFacts *stage = StageFacts();
    if (stage)
        stage->SetStageStartTime(DateTime::Now());
    SDK::LOG("stage_start", {{"id", std::to_string(stage ? stage->NowLevel() : 0)}});
}

void LogServerManager::LogMissionPassEvent(const std::string &stage, int value) {
    const IStageFacts *facts = StageFacts();
    const double seconds = DateTime::Now().SecondsSince(facts ? facts->StageStartTime() : DateTime{});
    levelTime = static_cast<int>(std::trunc(seconds));
    SDK::LOG("stage_end", {{"id", stage}, {"time", std::to_string(levelTime)}, {"result", std::to_string(value)}});
    levelTime = 0;
}

void LogServerManager::LogMoneyChange(int money, const std::string &reason) {
    SDK::LOG("money_change", {{"id", "money"}, {"value", std::to_string(money)}, {"type", reason}});
}

void LogServerManager::LogItemChange(const std::string &name, const std::string &reason) {
    SDK::LOG("item_change", {{"id", "money"}, {"name", name}, {"type", reason}});
}

void LogServerManager::LogRewardAd(const std::string &id) { SDK::LOG("ad", {{"id", id}, {"type", "1"}}); }

} // namespace game
