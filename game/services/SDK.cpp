#include "game/services/SDK.h"

#include <array>

#include "engine/core/Debug.h"
#include "game/foundation/core/EventCenter.h"
#include "game/services/LogServerManager.h"
#include "game/services/StageFacts.h"

namespace game {

void SDK::Awake() { Instance = this; }

ScriptedAdvert &SDK::Advert() {
    static ScriptedAdvert advert;
    return advert;
}

std::vector<TrackedEvent> &SDK::TrackedEvents() {
    static std::vector<TrackedEvent> events;
    return events;
}

void SDK::ShowRV() { Advert().ShowRewarded(&SDK::DispatchReward, "RV"); }

void SDK::ShowIV() {
    engine::Debug::LogError("播放插屏广告");
    Advert().ShowRewarded([] { engine::Debug::LogError("播放完插屏广告"); }, "IV");
}

void SDK::ShowBanner() { Advert().PlayBanner(); }

void SDK::LOG(const std::string &name, const std::vector<std::pair<std::string, std::string>> &pairs) {
    TrackedEvents().push_back(TrackedEvent{name, pairs});
}

std::string SDK::RewardLabel(int code) {
    static const std::array<const char *, 14> kLabels{"",         "关卡双倍", "关卡复活", "刷新奖杯", "免费武器",
                                                      "在线收益", "商城金钱", "试用武器", "新手武器", "幸运转盘",
                                                      "",         "",         "",         "获取金钱"};
    if (code < 0 || code >= static_cast<int>(kLabels.size()))
        return {};
    return kLabels[static_cast<size_t>(code)];
}

void SDK::DispatchReward() {
    engine::Debug::Log("获取广告奖励");
    // Without a stage controller no reward is pending.
    const IStageFacts *stage = StageFacts();
    const int code = stage ? stage->PendingRewardCode() : 0;
    if (code >= 1 && code <= 12)
        EventCenter::Broadcast(static_cast<EventTypeEnum>(code));
    const std::string label = RewardLabel(code);
    if (!label.empty())
        LogServerManager::Instance().LogRewardAd(label);
    engine::Debug::LogError("播放完激励广告");
}

} // namespace game
