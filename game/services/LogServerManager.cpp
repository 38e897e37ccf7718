#include "game/services/LogServerManager.h"

#include <cmath>

#include "game/foundation/save/DateTime.h"
#include "game/services/SDK.h"
#include "game/stage/GameManager.h"

namespace game {

void LogServerManager::LogStartBattle() {
    GameManager &gm = GameManager::Instance();
    gm.ClickPlayTime = DateTime::Now();
    SDK::LOG("stage_start", {{"id", std::to_string(gm.NowLevel())}});
}

void LogServerManager::LogMissionPassEvent(const std::string &stage, int value) {
    const double seconds = DateTime::Now().SecondsSince(GameManager::Instance().ClickPlayTime);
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
