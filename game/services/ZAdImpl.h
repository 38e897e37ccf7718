// The lower half of the advert layer: per-unit loading, playing and reload state over an advert-mediation SDK,
// every SDK callback taken through one event handler and reported to one listener.
#pragma once

#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/services/ConfigManager.h"

namespace ZK {

enum class ZAdType {
    Interstitial = 0,
    Rewarded = 1,
    CrossPromotionInterstitial = 2,
    CrossPromotionRewarded = 3,
    Banner = 4,
    MRec = 5
};

enum class ZAdEvent {
    AdNotReady = 0,
    AdLoaded = 1,
    AdLoadedFail = 2,
    AdStart = 3,
    AdShowFailed = 4,
    AdClick = 5,
    AdExpired = 6,
    AdRevenuePaid = 7,
    AdClose = 8,
    AdReward = 9
};

std::string ToString(ZAdType kind);
std::string ToString(ZAdEvent event);

/// What the advert manager hears from the platform layer; the tag is the placement of the latest show.
class IAdPlatformListener {
  public:
    virtual ~IAdPlatformListener() = default;
    virtual void onInit() = 0;
    virtual void onAdLoaded(ZAdType kind, const std::string &unit) = 0;
    virtual void AdLoadedFail(ZAdType kind, const std::string &unit, const std::string &error) = 0;
    virtual void onAdNotReady(ZAdType kind, const std::string &unit, const std::string &tag) = 0;
    virtual void onAdStart(ZAdType kind, const std::string &unit, const std::string &tag) = 0;
    virtual void onAdShowFailed(ZAdType kind, const std::string &unit, const std::string &tag,
                                const std::string &error) = 0;
    virtual void onAdClosed(ZAdType kind, const std::string &unit, const std::string &tag) = 0;
    virtual void onAdRewarded(ZAdType kind, const std::string &unit, const std::string &tag) = 0;
};

/// The platform-neutral base of an advert implementation.
class ZAdImpl {
  public:
    /// A load that never answers is given up after this many seconds of real time and asked again.
    static constexpr float kLoadTimeout = 60.0f;

    explicit ZAdImpl(engine::Behaviour &behaviour);
    virtual ~ZAdImpl();

    void SetListener(IAdPlatformListener *listener) { listener1 = listener; }
    bool ShowAd(ZAdType kind, const std::string &tag);
    bool ShowAd(ZAdType kind, const std::string &unit, const std::string &tag);
    bool HideAd(ZAdType kind);
    void LoadAd(ZAdType kind);
    bool LoadAd(ZAdType kind, const std::string &unit, bool delayed);
    bool IsAdLoaded(ZAdType kind);

    virtual void LoadAdImpl(ZAdType kind, const std::string &unit) = 0;
    virtual bool IsAdLoadedImpl(ZAdType kind, const std::string &unit) = 0;
    virtual void HideAdImpl(ZAdType kind, const std::string &unit) = 0;
    virtual void ShowAdImpl(ZAdType kind, const std::string &unit) = 0;
    virtual void EnableDebug() = 0;
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnAdPlatformEvent(ZAdType kind, ZAdEvent event, const std::string &unit, const std::string &error);
    virtual void OnInit();

    /// The kind's default unit, or empty.
    std::string DefaultUnit(ZAdType kind) const;
    bool IsLoading(const std::string &unit) const;
    bool IsPlaying(const std::string &unit) const;
    bool HasDelayedReload(const std::string &unit) const;

    float interstitialRequestDelay = 10.0f;

  protected:
    std::map<ZAdType, std::string> _DefaultAdUnitId;
    std::map<std::string, std::string> _userData;
    std::map<std::string, engine::Coroutine> isAdRequestingDelayed;
    std::map<std::string, bool> isAdLoading;
    std::map<std::string, bool> isAdPlaying;
    engine::Ref<engine::Behaviour> mBehaviour;
    IAdPlatformListener *listener1 = nullptr;

  private:
    engine::Routine DelayedReload(ZAdType kind, std::string unit);
    engine::Routine LoadTimeout(ZAdType kind, std::string unit);
    void StopTimeout(const std::string &unit);
};

/// The consent the advert layer passes to the mediation SDK.
struct AdConsent {
    bool hasUserConsent = false;
    bool doNotSell = true;
    /// Answered yes: only then may the user id reach the SDK.
    bool answeredYes = false;
    /// From the saved answer: 1 yes, -1 no, anything else not asked yet (restrictive).
    static AdConsent FromSaved(int allowUserConsent);
};

/// The implementation the game uses, over the advert-mediation SDK.
class ZMaxAdImpl : public ZAdImpl {
  public:
    ZMaxAdImpl(engine::Behaviour &behaviour, ConfigManager::Max max, const std::string &userId, AdConsent consent);

    void LoadAdImpl(ZAdType kind, const std::string &unit) override;
    bool IsAdLoadedImpl(ZAdType kind, const std::string &unit) override;
    void HideAdImpl(ZAdType kind, const std::string &unit) override;
    void ShowAdImpl(ZAdType kind, const std::string &unit) override;
    void EnableDebug() override;

  private:
    void OnSdkInitialised();
    std::string _adInterstitialId, _adRewardedId, _adBannerId, _adMRecId;
    /// Calls that come back from the SDK check it, so a torn-down implementation is never called.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  public:
    ~ZMaxAdImpl() override { *alive_ = false; }
};

/// A fake implementation for development: random fill and tips in place of adverts. Nothing builds it.
class ZStubAdImpl : public ZAdImpl {
  public:
    ZStubAdImpl(engine::Behaviour &behaviour, const std::string &userId);

    void LoadAdImpl(ZAdType kind, const std::string &unit) override;
    bool IsAdLoadedImpl(ZAdType kind, const std::string &unit) override;
    void HideAdImpl(ZAdType kind, const std::string &unit) override;
    void ShowAdImpl(ZAdType kind, const std::string &unit) override;
    void EnableDebug() override;
    void OnPause(bool) override {}

  private:
    engine::Routine RaiseInit();
    engine::Routine PlayRoutine(ZAdType kind, std::string unit);
    engine::Ref<engine::Behaviour> _mono;
};

} // namespace ZK
