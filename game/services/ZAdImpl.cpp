/*
 * Runs the life of adverts, from loading through showing to loading again, over an interchangeable
 * platform layer. The base class keeps state per unit id: whether it is loading or playing, its
 * waiting reload and the tag of its last show. Requests go down through the Impl methods, and
 * answers come back through OnAdPlatformEvent, which updates that state, starts the next load and
 * tells the listener. One subclass drives the mediation SDK object, the other invents results from
 * random draws. Answers may arrive later or inside the request itself, so state has to be set
 * before a platform call is made.
 */
#include "game/services/ZAdImpl.h"

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "game/services/ScriptedAdvert.h"
#include "game/services/ZDebug.h"

namespace ZK {

std::string ToString(ZAdType kind) {
    switch (kind) {
    case ZAdType::Interstitial:
        return "Interstitial";
    case ZAdType::Rewarded:
        return "Rewarded";
    case ZAdType::CrossPromotionInterstitial:
        return "CrossPromotionInterstitial";
    case ZAdType::CrossPromotionRewarded:
        return "CrossPromotionRewarded";
    case ZAdType::Banner:
        return "Banner";
    case ZAdType::MRec:
        return "MRec";
    }
    // A value outside the enum is printed as its number.
    return std::to_string(static_cast<int>(kind));
}

std::string ToString(ZAdEvent event) {
    static const char *const kNames[] = {"AdNotReady", "AdLoaded",  "AdLoadedFail",  "AdStart", "AdShowFailed",
                                         "AdClick",    "AdExpired", "AdRevenuePaid", "AdClose", "AdReward"};
    const int i = static_cast<int>(event);
    return i >= 0 && i < 10 ? kNames[i] : std::to_string(i);
}

ZAdImpl::ZAdImpl(engine::Behaviour &behaviour) : mBehaviour(&behaviour) {}

ZAdImpl::~ZAdImpl() {
    if (!mBehaviour)
        return;
    // These coroutines run on the behaviour but use this object's members, so they must not resume
    // once it is gone. When the behaviour no longer exists there is nothing to stop them on.
    for (auto &[unit, routine] : isAdRequestingDelayed)
        mBehaviour->StopCoroutine(routine);
    // Entries stay in this map after an answer, so this covers each unit that was ever loaded,
    // with or without a running timeout.
    for (auto &[unit, loading] : isAdLoading)
        StopTimeout(unit);
}

std::string ZAdImpl::DefaultUnit(ZAdType kind) const {
    // The cross-promotion kinds have no entry in either subclass and so resolve to an empty unit
    // id.
    auto it = _DefaultAdUnitId.find(kind);
    return it == _DefaultAdUnitId.end() ? std::string() : it->second;
}

bool ZAdImpl::IsLoading(const std::string &unit) const {
    auto it = isAdLoading.find(unit);
    return it != isAdLoading.end() && it->second;
}

bool ZAdImpl::IsPlaying(const std::string &unit) const {
    auto it = isAdPlaying.find(unit);
    return it != isAdPlaying.end() && it->second;
}

bool ZAdImpl::HasDelayedReload(const std::string &unit) const {
    auto it = isAdRequestingDelayed.find(unit);
    // An entry whose routine has ended does not count as a waiting reload.
    return it != isAdRequestingDelayed.end() && it->second.IsRunning();
}

bool ZAdImpl::ShowAd(ZAdType kind, const std::string &tag) { return ShowAd(kind, DefaultUnit(kind), tag); }

// True means the platform was asked to show, not that the advert appeared: a failed display is
// reported later as AdShowFailed.
bool ZAdImpl::ShowAd(ZAdType kind, const std::string &unit, const std::string &tag) {
    ZDebug::Log(unit);
    // Refused without any event, and before the tag is written, so the running advert keeps its
    // own tag.
    if (IsPlaying(unit))
        return false;
    // Stored before the ready test, so that the AdNotReady event also carries the tag.
    _userData[unit] = tag;
    if (IsAdLoadedImpl(kind, unit)) {
        ShowAdImpl(kind, unit);
        return true;
    }
    // This only informs the listener; no load is started from here.
    OnAdPlatformEvent(kind, ZAdEvent::AdNotReady, unit, "");
    return false;
}

bool ZAdImpl::HideAd(ZAdType kind) {
    HideAdImpl(kind, DefaultUnit(kind));
    return true;
}

void ZAdImpl::LoadAd(ZAdType kind) { LoadAd(kind, DefaultUnit(kind), false); }

bool ZAdImpl::IsAdLoaded(ZAdType kind) { return IsAdLoadedImpl(kind, DefaultUnit(kind)); }

// False means nothing was started: the unit is ready, already loading, or already has a delayed
// reload waiting. An immediate load replaces a waiting one, but a delayed load never replaces
// anything.
bool ZAdImpl::LoadAd(ZAdType kind, const std::string &unit, bool delayed) {
    if (IsAdLoadedImpl(kind, unit) || IsLoading(unit))
        return false;
    if (!delayed) {
        // The waiting reload is cancelled, as it would otherwise ask again for the unit being
        // loaded now.
        if (auto it = isAdRequestingDelayed.find(unit); it != isAdRequestingDelayed.end()) {
            if (mBehaviour)
                mBehaviour->StopCoroutine(it->second);
            isAdRequestingDelayed.erase(it);
        }
        // The flag and the timeout must be in place before LoadAdImpl, which may answer before it
        // returns. Set afterwards, they would mark a finished load as still running.
        isAdLoading[unit] = true;
        if (mBehaviour)
            mBehaviour->StartCoroutine("ZAdImpl.timeout." + unit, LoadTimeout(kind, unit));
        LoadAdImpl(kind, unit);
        return true;
    }
    // Without a behaviour there is nothing to run the wait on, so no reload is scheduled.
    if (HasDelayedReload(unit) || !mBehaviour)
        return false;
    isAdRequestingDelayed[unit] = mBehaviour->StartCoroutine(DelayedReload(kind, unit));
    return true;
}

// The unit is taken by value because the routine outlives the caller's string. Despite its name,
// the delay is used for every advert kind.
engine::Routine ZAdImpl::DelayedReload(ZAdType kind, std::string unit) {
    co_await engine::WaitForSeconds(interstitialRequestDelay);
    // Erased first, or LoadAd would find this entry and stop the very routine that is calling it.
    isAdRequestingDelayed.erase(unit);
    LoadAd(kind, unit, false);
}

engine::Routine ZAdImpl::LoadTimeout(ZAdType kind, std::string unit) {
    co_await engine::WaitForSecondsRealtime(kLoadTimeout);
    // The answer came in time, so there is nothing to do.
    if (!IsLoading(unit))
        co_return;
    ZDebug::LogError("OnAdPlatformEvent: no answer to the load of", unit, "in", kLoadTimeout, "s; loading again");
    // LoadAd refuses a unit that is marked as loading, so the flag is cleared first. No
    // AdLoadedFail is raised, so the listener does not hear of the timeout; the new load arms its
    // own.
    isAdLoading[unit] = false;
    LoadAd(kind, unit, false);
}

void ZAdImpl::StopTimeout(const std::string &unit) {
    if (mBehaviour)
        mBehaviour->StopCoroutine("ZAdImpl.timeout." + unit);
}

// The single entry point for platform answers. Where an event triggers a reload, the reload starts
// before the listener is told. With a platform that answers at once, onAdLoaded can therefore
// reach the listener before the onAdClosed that caused the load.
void ZAdImpl::OnAdPlatformEvent(ZAdType kind, ZAdEvent event, const std::string &unit, const std::string &error) {
    auto tagIt = _userData.find(unit);
    // Copied, so the listener still has a valid tag if it shows the unit again and overwrites the
    // stored one.
    const std::string tag = tagIt == _userData.end() ? std::string() : tagIt->second;
    ZDebug::LogError(fmt::format("OnAdPlatformEvent: adType:{0}, adEvent:{1}, adUnitId:{2}, adUserId:{3}",
                                 ToString(kind), ToString(event), unit, tag));
    switch (event) {
    case ZAdEvent::AdNotReady:
        if (listener1)
            listener1->onAdNotReady(kind, unit, tag);
        break;
    case ZAdEvent::AdLoaded:
        isAdLoading[unit] = false;
        StopTimeout(unit);
        if (listener1)
            listener1->onAdLoaded(kind, unit);
        break;
    case ZAdEvent::AdLoadedFail:
        // Cleared before LoadAd, which would otherwise refuse the retry. The retry is delayed so
        // that a platform without adverts is not asked again immediately.
        isAdLoading[unit] = false;
        StopTimeout(unit);
        LoadAd(kind, unit, true);
        if (listener1)
            listener1->AdLoadedFail(kind, unit, error);
        break;
    case ZAdEvent::AdStart:
        isAdPlaying[unit] = true;
        if (listener1)
            listener1->onAdStart(kind, unit, tag);
        break;
    case ZAdEvent::AdShowFailed:
        // The playing flag needs no change, since only AdStart sets it.
        LoadAd(kind, unit, false);
        if (listener1)
            listener1->onAdShowFailed(kind, unit, tag, error);
        break;
    case ZAdEvent::AdExpired:
        LoadAd(kind, unit, false);
        break;
    case ZAdEvent::AdClose:
        // Lets ShowAd accept the unit again; until then every show of it returns false.
        isAdPlaying[unit] = false;
        LoadAd(kind, unit, false);
        if (listener1)
            listener1->onAdClosed(kind, unit, tag);
        break;
    case ZAdEvent::AdReward:
        if (listener1)
            listener1->onAdRewarded(kind, unit, tag);
        // Events after the reward find an empty tag until the next ShowAd stores one.
        _userData.erase(unit);
        break;
    case ZAdEvent::AdClick:
    case ZAdEvent::AdRevenuePaid:
        break;
    }
}

void ZAdImpl::OnInit() {
    if (listener1)
        listener1->onInit();
}

// ---------------------------------------------------------------- the mediation SDK

AdConsent AdConsent::FromSaved(int allowUserConsent) {
    // Only a saved 1 counts as a yes; any other value, such as 0 or -1, takes the defaults.
    if (allowUserConsent == 1)
        return AdConsent{true, false, true};
    return AdConsent{};
}

ZMaxAdImpl::ZMaxAdImpl(engine::Behaviour &behaviour, ConfigManager::Max max, const std::string &userId,
                       AdConsent consent)
    : ZAdImpl(behaviour), _adInterstitialId(max.InterstitialAdUnitId), _adRewardedId(max.RewardedAdUnitId),
      _adBannerId(max.BannerAdUnitId), _adMRecId(max.MRecAdUnitId) {
    _DefaultAdUnitId = {{ZAdType::Interstitial, _adInterstitialId},
                        {ZAdType::Rewarded, _adRewardedId},
                        {ZAdType::Banner, _adBannerId},
                        {ZAdType::MRec, _adMRecId}};
    auto &sdk = game::ScriptedAdvert::Get();
    // The key, consent flags and user id are all handed over before Initialize, so the SDK never
    // starts without them.
    sdk.SetSdkKey(max.SdkKey);
    // Until the player has said yes, no personalised adverts, do-not-sell on and no user id.
    sdk.SetHasUserConsent(consent.hasUserConsent);
    sdk.SetDoNotSell(consent.doNotSell);
    if (!userId.empty() && consent.answeredYes)
        sdk.SetUserId(userId);
    // The SDK object lives as long as the process and can call back after this object is gone. The
    // callbacks hold only a weak pointer to the flag and do nothing once it has expired or is
    // false.
    std::weak_ptr<bool> alive = alive_;
    sdk.Initialize([this, alive] {
        auto live = alive.lock();
        if (live && *live)
            OnSdkInitialised();
    });
}

void ZMaxAdImpl::OnSdkInitialised() {
    auto &sdk = game::ScriptedAdvert::Get();
    sdk.SetIsAgeRestrictedUser(false);
    std::weak_ptr<bool> alive = alive_;
    // Builds a callback that turns one SDK answer into one event of the given kind. The error text
    // is always empty, as the SDK callbacks pass just the unit id.
    auto raise = [this, alive](ZAdType kind, ZAdEvent event) {
        return [this, alive, kind, event](const std::string &unit) {
            auto live = alive.lock();
            if (live && *live)
                OnAdPlatformEvent(kind, event, unit, "");
        };
    };
    for (ZAdType kind : {ZAdType::Interstitial, ZAdType::Rewarded}) {
        game::ScriptedAdvert::Callbacks cb;
        cb.loaded = raise(kind, ZAdEvent::AdLoaded);
        cb.loadFailed = raise(kind, ZAdEvent::AdLoadedFail);
        cb.displayed = raise(kind, ZAdEvent::AdStart);
        cb.displayFailed = raise(kind, ZAdEvent::AdShowFailed);
        cb.clicked = raise(kind, ZAdEvent::AdClick);
        cb.revenuePaid = raise(kind, ZAdEvent::AdRevenuePaid);
        cb.hidden = raise(kind, ZAdEvent::AdClose);
        if (kind == ZAdType::Rewarded) {
            cb.reward = raise(kind, ZAdEvent::AdReward);
            sdk.SetRewardedCallbacks(std::move(cb));
        } else {
            sdk.SetInterstitialCallbacks(std::move(cb));
        }
    }
    // The callbacks are installed by now, so loads that the listener starts from onInit are
    // answered.
    OnInit();
    sdk.CreateBanner(_adBannerId);
    sdk.CreateMRec(_adMRecId);
}

// The unit argument is ignored in favour of the configured id, which is also the id the answers
// carry. Other kinds ask for nothing.
void ZMaxAdImpl::LoadAdImpl(ZAdType kind, const std::string &) {
    if (kind == ZAdType::Rewarded)
        game::ScriptedAdvert::Get().LoadRewarded(_adRewardedId);
    else if (kind == ZAdType::Interstitial)
        game::ScriptedAdvert::Get().LoadInterstitial(_adInterstitialId);
}

bool ZMaxAdImpl::IsAdLoadedImpl(ZAdType kind, const std::string &) {
    switch (kind) {
    case ZAdType::Banner:
    case ZAdType::MRec:
        // Counting these as loaded lets ShowAd go straight to the display and makes LoadAd return
        // without a request.
        return true;
    case ZAdType::Interstitial:
        return game::ScriptedAdvert::Get().IsInterstitialReady(_adInterstitialId);
    case ZAdType::Rewarded:
        return game::ScriptedAdvert::Get().IsRewardedReady(_adRewardedId);
    default:
        // A kind the SDK does not serve is never ready, so ShowAd ends in AdNotReady.
        return false;
    }
}

void ZMaxAdImpl::ShowAdImpl(ZAdType kind, const std::string &) {
    auto &sdk = game::ScriptedAdvert::Get();
    switch (kind) {
    case ZAdType::Interstitial:
        sdk.ShowInterstitial(_adInterstitialId);
        break;
    case ZAdType::Rewarded:
        sdk.ShowRewarded(_adRewardedId);
        break;
    case ZAdType::Banner:
        sdk.ShowBanner(_adBannerId);
        break;
    case ZAdType::MRec:
        sdk.ShowMRec(_adMRecId);
        break;
    default:
        break;
    }
}

void ZMaxAdImpl::HideAdImpl(ZAdType kind, const std::string &) {
    if (kind == ZAdType::MRec)
        game::ScriptedAdvert::Get().HideMRec(_adMRecId);
    else if (kind == ZAdType::Banner)
        game::ScriptedAdvert::Get().HideBanner(_adBannerId);
}

void ZMaxAdImpl::EnableDebug() { game::ScriptedAdvert::Get().ShowMediationDebugger(); }

// ---------------------------------------------------------------- development fake

namespace {
int Draw() { return engine::Random::Range(0, 100); }
} // namespace

ZStubAdImpl::ZStubAdImpl(engine::Behaviour &behaviour, const std::string &userId)
    : ZAdImpl(behaviour), _mono(&behaviour) {
    _DefaultAdUnitId = {{ZAdType::Interstitial, "IVDefault"},
                        {ZAdType::Rewarded, "RVDefault"},
                        {ZAdType::Banner, "BDefault"},
                        {ZAdType::MRec, "MDefault"}};
    ZDebug::Log(userId);
    // OnInit follows a second after construction, so a listener attached within that second still
    // hears it.
    behaviour.StartCoroutine(RaiseInit());
}

engine::Routine ZStubAdImpl::RaiseInit() {
    co_await engine::WaitForSeconds(1.0f);
    OnInit();
}

// Answers inside the call: a draw of 20 fails and starts the delayed retry, while 21 loads.
void ZStubAdImpl::LoadAdImpl(ZAdType kind, const std::string &unit) {
    OnAdPlatformEvent(kind, Draw() <= 20 ? ZAdEvent::AdLoadedFail : ZAdEvent::AdLoaded, unit, "");
}

// Drawn anew on each call and not tied to an earlier load, so two tests in a row can disagree.
// Banners always pass.
bool ZStubAdImpl::IsAdLoadedImpl(ZAdType kind, const std::string &) { return kind == ZAdType::Banner || Draw() > 20; }

void ZStubAdImpl::HideAdImpl(ZAdType kind, const std::string &) {
    ZDebug::ShowTip(fmt::format("假装 {0} 隐藏了", ToString(kind)));
}

void ZStubAdImpl::ShowAdImpl(ZAdType kind, const std::string &unit) {
    if (_mono)
        _mono->StartCoroutine(PlayRoutine(kind, unit));
}

// An advert that starts raises AdStart at once, AdClose after 2 seconds and, if rewarded and the
// draw is above 20, AdReward after 3. The reward thus follows the close here, while the mediation
// SDK object sends it first; listeners must cope with both orders.
engine::Routine ZStubAdImpl::PlayRoutine(ZAdType kind, std::string unit) {
    const std::string name = ToString(kind);
    if (kind == ZAdType::Banner || kind == ZAdType::MRec) {
        ZDebug::ShowTip(fmt::format("假装 {0} 显示出来了", name));
        // Banners and medium rectangles raise no events, so they never count as playing and can be
        // shown repeatedly.
        co_return;
    }
    if (Draw() <= 20) {
        ZDebug::ShowTip(fmt::format("{0} 播放失败", name));
        OnAdPlatformEvent(kind, ZAdEvent::AdShowFailed, unit, "");
        co_return;
    }
    ZDebug::ShowTip(fmt::format("假装 {0} 开始播放", name));
    OnAdPlatformEvent(kind, ZAdEvent::AdStart, unit, "");
    co_await engine::WaitForSeconds(2.0f);
    ZDebug::ShowTip(fmt::format("假装 {0} 播放结束", name));
    OnAdPlatformEvent(kind, ZAdEvent::AdClose, unit, "");
    co_await engine::WaitForSeconds(1.0f);
    if (kind != ZAdType::Rewarded)
        co_return;
    if (Draw() > 20) {
        ZDebug::ShowTip("恭喜, 获得奖励成功");
        OnAdPlatformEvent(kind, ZAdEvent::AdReward, unit, "");
    } else {
        ZDebug::ShowTip("很抱歉, 本次视频没有获得奖励");
    }
}

void ZStubAdImpl::EnableDebug() { ZDebug::LogError("ADSDKEnableDebug"); }

} // namespace ZK
