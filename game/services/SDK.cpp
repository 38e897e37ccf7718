/*
 * Turns static facade calls into calls on the managers of one root object, and pays out rewarded
 * adverts. Each facade call first looks up the root and does nothing while there is none. When an
 * advert pays, the stage controller's pending code selects an event broadcast, an analytics label,
 * or both.
 */
#include "game/services/SDK.h"

#include <array>

#include "engine/core/Debug.h"
#include "game/foundation/core/EventCenter.h"
#include "game/services/LogServerManager.h"
#include "game/services/StageFacts.h"

namespace game {

namespace {
SDK *Root() { return SDK::Instance.Get(); }
} // namespace

void SDK::Awake() {
    // Never beside the developers' demo root: the facade then stays without a root and does nothing.
    if (!ClaimProcess())
        return;
    // Set before Init, so Root() already finds this object for anything Init calls.
    Instance = this;
    ZSdkBuilder builder;
    Init(&builder);
}

void SDK::ShowRV() {
    if (SDK *root = Root())
        root->ADMgr->ShowRewarded(&SDK::DispatchReward, "RV");
}

void SDK::ShowIV() {
    SDK *root = Root();
    if (!root)
        return;
    engine::Debug::LogError("播放插屏广告");
    // DispatchReward is not passed here, so a pending reward code is never paid by this advert;
    // the "IV" tag tells it from "RV".
    root->ADMgr->ShowRewarded([] { engine::Debug::LogError("播放完插屏广告"); }, "IV");
}

void SDK::ShowBanner() {
    if (SDK *root = Root())
        root->ADMgr->PlayBanner();
}

void SDK::HideBanner() {
    if (SDK *root = Root())
        root->ADMgr->HideBanner();
}

void SDK::ShowMRec() {
    if (SDK *root = Root())
        root->ADMgr->ShowMRec();
}

void SDK::HideMRec() {
    if (SDK *root = Root())
        root->ADMgr->HideMRec();
}

void SDK::LOG(const std::string &name, const std::vector<std::pair<std::string, std::string>> &pairs) {
    if (SDK *root = Root())
        root->EventMgr->TrackEvent(name, pairs);
}

std::string SDK::RewardLabel(int code) {
    static const std::array<const char *, 14> kLabels{"",         "关卡双倍", "关卡复活", "刷新奖杯", "免费武器",
                                                      "在线收益", "商城金钱", "试用武器", "新手武器", "幸运转盘",
                                                      "",         "",         "",         "获取金钱"};
    // The index is the code itself: 2 gives "关卡复活", while -1 and 14 fall outside the 14 entries
    // and give an empty string.
    if (code < 0 || code >= static_cast<int>(kLabels.size()))
        return {};
    return kLabels[static_cast<size_t>(code)];
}

void SDK::DispatchReward() {
    engine::Debug::Log("获取广告奖励");
    // Without a stage controller no reward is pending.
    const IStageFacts *stage = StageFacts();
    // Read once, before the broadcast, so a listener that changes the pending code cannot alter
    // which label is reported.
    const int code = stage ? stage->PendingRewardCode() : 0;
    // The two ranges differ: code 3 is broadcast and reported, 11 is only broadcast because its
    // label is empty, and 13 is only reported.
    if (code >= 1 && code <= 12)
        EventCenter::Broadcast(static_cast<EventTypeEnum>(code));
    const std::string label = RewardLabel(code);
    if (!label.empty())
        LogServerManager::Instance().LogRewardAd(label);
    engine::Debug::LogError("播放完激励广告");
}

} // namespace game
