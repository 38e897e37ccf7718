/*
 * Turns a game request for an advert into a show on the implementation and runs the game's
 * callback when the matching event comes back. The placement tag ties both ends together: it goes
 * down with the show, returns with the event and picks the callback slot, IV for interstitials, RV
 * and RIV for rewards. A slot holds one callback, not a queue. ZAdMgrEx wraps the callbacks with
 * tracking and a cooldown before it hands them to ZAdMgr. No advert can be shown until Init has
 * built the implementation.
 */
#include "game/services/ZAdMgr.h"

#include "engine/BuildSettings.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "game/foundation/save/SaveData.h"
#include "game/services/ConfigManager.h"
#include "game/services/ZDebug.h"
#include "game/services/ZSDKBehaviour.h"
#include "game/services/ZTracking.h"

namespace ZK {

namespace {
constexpr const char *kIVPass = "ZSDKAd_IsIVPass";
constexpr const char *kRVPass = "ZSDKAd_IsRVPass";

// The slot is emptied before the call, because the callback may ask for another advert and store a
// new callback in the same slot; clearing afterwards would erase it. A second event for the same
// show then finds nothing to run.
void RunAndClear(ZAdMgr::Callback &callback) {
    if (!callback)
        return;
    ZAdMgr::Callback run = std::move(callback);
    callback = nullptr;
    run();
}

/// A set pass flag stands for a watched advert: the callback runs at once.
bool RunInstead(bool pass, const ZAdMgr::Callback &callback) {
    if (pass && callback)
        callback();
    return pass;
}

std::string DebugText(ZAdType kind, const std::string &unit, const std::string &tag) {
    return JoinValues(ToString(kind), unit, tag);
}
} // namespace

ZAdMgr::~ZAdMgr() = default;

std::unique_ptr<ZAdImpl> ZAdMgr::MakeImpl(ZSDKBehaviour &root, const std::string &userId) {
    // With no save loaded the answer counts as 0, which FromSaved treats as not asked yet.
    const game::SaveData *save = game::SaveData::Instance();
    return std::make_unique<ZMaxAdImpl>(root, ConfigManager::Instance().max(), userId,
                                        AdConsent::FromSaved(save ? save->AllowUserConsent : 0));
}

void ZAdMgr::Init(ZSDKBehaviour &root, const std::string &userId) {
    _behaviour = &root;
    // The raw pointer gives access to the root's members; this reference tells whether the root
    // still exists before a coroutine is started on it.
    _rootLife = engine::Ref<engine::Object>(&root);
    IsInit = true;
    ZDebug::RegistDebugMenu({ZDebug::DebugMenu{"广告测试切换", false, ZDebug::DebugMenuType::Button,
                                               [this](ZDebug::DebugMenu &) { EnableDebug(); }, ""}});
    _adMgr = MakeImpl(root, userId);
    _adMgr->SetListener(this);
}

bool ZAdMgr::ShowInterstitial(Callback callback) {
    // Stored before the show, unlike in the rewarded calls, so that a not-ready report arriving
    // during ShowAd already finds the callback to run.
    ivCallBack = std::move(callback);
    return ShowAd(ZAdType::Interstitial, "IV");
}

bool ZAdMgr::ShowRewarded(Callback callback) {
    // A refused show leaves the slot as it was; the callback is kept only once an advert that can
    // earn it has been accepted.
    if (!ShowAd(ZAdType::Rewarded, "RV"))
        return false;
    rvCallBack = std::move(callback);
    return true;
}

bool ZAdMgr::ShowRIV(Callback callback) {
    if (!ShowAd(ZAdType::Interstitial, "RIV"))
        return false;
    // An interstitial standing in for a rewarded video shares the rewarded slot; the RIV tag makes
    // its closing count as the reward.
    rvCallBack = std::move(callback);
    return true;
}

void ZAdMgr::EnableDebug() {
    if (_adMgr)
        _adMgr->EnableDebug();
}

void ZAdMgr::ClearCallBack() {
    ivCallBack = nullptr;
    rvCallBack = nullptr;
}

void ZAdMgr::OnPause(bool paused) {
    if (_adMgr)
        _adMgr->OnPause(paused);
}

void ZAdMgr::onInit() {
    if (!_adMgr)
        return;
    _adMgr->LoadAd(ZAdType::Interstitial);
    _adMgr->LoadAd(ZAdType::Rewarded);
}

void ZAdMgr::onAdLoaded(ZAdType, const std::string &) {}
void ZAdMgr::AdLoadedFail(ZAdType, const std::string &, const std::string &) {}
void ZAdMgr::onAdStart(ZAdType, const std::string &, const std::string &) {}

// IV goes on with the game as if the advert had ended, while RIV tells the player and grants
// nothing. RV passes silently.
void ZAdMgr::onAdNotReady(ZAdType kind, const std::string &unit, const std::string &tag) {
    if (tag == "IV") {
        RunAndClear(ivCallBack);
    } else if (tag == "RIV") {
        ZError error = ZError::From(ZErrorCode::AdNotReady);
        error.AddDebug(DebugText(kind, unit, tag));
        error.ShowTip();
    }
}

// Closing a rewarded video runs nothing: its callback waits for onAdRewarded, so a video left
// early earns nothing.
void ZAdMgr::onAdClosed(ZAdType, const std::string &, const std::string &tag) {
    if (tag == "IV")
        RunAndClear(ivCallBack);
    else if (tag == "RIV")
        RunAndClear(rvCallBack);
}

void ZAdMgr::onAdRewarded(ZAdType, const std::string &, const std::string &tag) {
    if (tag == "RV")
        RunAndClear(rvCallBack);
}

// After the tip an interstitial's callback still runs so the game can go on, but a rewarded one is
// dropped without running. Both slots end empty whatever the tag.
void ZAdMgr::onAdShowFailed(ZAdType kind, const std::string &unit, const std::string &tag, const std::string &error) {
    ZError failure = ZError::From(ZErrorCode::AdShowFail);
    failure.AddExtra(error).AddDebug(DebugText(kind, unit, tag));
    failure.ShowTip();
    if (tag == "IV" && ivCallBack) {
        Callback run = ivCallBack;
        run();
    }
    ClearCallBack();
}

// ---------------------------------------------------------------- with pass flags, cooldown and fallback

bool ZAdMgrEx::IsIVPass() { return engine::build::kDevelopmentBuild && engine::PlayerPrefs::GetInt(kIVPass) == 1; }
void ZAdMgrEx::IsIVPass(bool pass) { engine::PlayerPrefs::SetInt(kIVPass, pass ? 1 : 0); }
bool ZAdMgrEx::IsRVPass() { return engine::build::kDevelopmentBuild && engine::PlayerPrefs::GetInt(kRVPass) == 1; }
void ZAdMgrEx::IsRVPass(bool pass) { engine::PlayerPrefs::SetInt(kRVPass, pass ? 1 : 0); }

void ZAdMgrEx::Init(ZSDKBehaviour &root, const std::string &userId) {
    ZAdMgr::Init(root, userId);
    ZDebug::RegistDebugMenu({
        ZDebug::DebugMenu{"插屏免广告", IsIVPass(), ZDebug::DebugMenuType::Switch,
                          [](ZDebug::DebugMenu &entry) { IsIVPass(entry.Value); }, ""},
        ZDebug::DebugMenu{"激励免广告", IsRVPass(), ZDebug::DebugMenuType::Switch,
                          [](ZDebug::DebugMenu &entry) { IsRVPass(entry.Value); }, ""},
    });
}

bool ZAdMgrEx::ShowRewarded(Callback callback, const std::string &label) {
    using State = ZTrackingMgrEx::AdState;
    if (RunInstead(IsRVPass(), callback))
        return true;
    if (!_adMgr || !_behaviour)
        return false;
    ZTrackingMgrEx &tracking = *_behaviour->EventMgr;
    ZSDKBehaviour *root = _behaviour;
    // Tracking comes in pairs: false when the show is accepted, true once the reward callback has
    // run.
    auto wrapper = [root, callback, label] {
        if (callback)
            callback();
        root->EventMgr->TrackAdTrackingEvent(State::RV_OK, label, true);
    };
    if (ZAdMgr::ShowRewarded(wrapper)) {
        tracking.TrackAdEvent(true, true, label);
        tracking.TrackAdTrackingEvent(State::RV_OK, label, false);
        return true;
    }
    auto fallback = [root, callback, label] {
        if (callback)
            callback();
        root->EventMgr->TrackAdTrackingEvent(State::RV_to_IV, label, true);
    };
    if (ShowRIV(fallback))
        tracking.TrackAdTrackingEvent(State::RV_to_IV, label, false);
    tracking.TrackAdTrackingEvent(State::RV_NoFill, label, false);
    tracking.TrackAdEvent(true, false, label);
    return false;
}

bool ZAdMgrEx::ShowInterstitial(Callback callback, const std::string &label) {
    using State = ZTrackingMgrEx::AdState;
    if (RunInstead(IsIVPass(), callback))
        return true;
    if (!_adMgr || !_behaviour)
        return false;
    ZTrackingMgrEx &tracking = *_behaviour->EventMgr;
    // An interstitial asked for during the cooldown is skipped, yet the callback runs and the
    // result is true, so the caller proceeds as after a shown one.
    if (isIVCD) {
        if (callback)
            callback();
        ZDebug::LogError("插屏CD还剩下：", curTimes);
        tracking.TrackAdTrackingEvent(State::IV_InCold, label, true);
        return true;
    }
    ZSDKBehaviour *root = _behaviour;
    auto wrapper = [this, root, callback, label] {
        if (callback)
            callback();
        // The cooldown counts from the moment the callback runs, not from the request.
        StartCooldown();
        root->EventMgr->TrackAdTrackingEvent(State::IV_OK, label, true);
    };
    const bool shown = ZAdMgr::ShowInterstitial(wrapper);
    tracking.TrackAdTrackingEvent(shown ? State::IV_OK : State::IV_NoFill, label, false);
    tracking.TrackAdEvent(false, shown, label);
    return shown;
}

void ZAdMgrEx::StartCooldown() {
    isIVCD = true;
    if (_rootLife)
        _behaviour->StartCoroutine(Cooldown());
}

engine::Routine ZAdMgrEx::Cooldown() {
    if (isIVCD)
        curTimes = ConfigManager::Instance().basic().IVInterval;
    // An IVInterval of 30 gives thirty one-second waits, and the flag drops when the count reaches
    // 0. The test comes after the first wait, so an interval of 0 or less still blocks for one
    // second.
    while (true) {
        co_await engine::WaitForSecondsRealtime(1.0f);
        --curTimes;
        if (curTimes <= 0) {
            isIVCD = false;
            co_return;
        }
    }
}

} // namespace ZK
