// The upper half of the advert layer: rewarded videos, interstitials, the banner and the medium rectangle, routed
// by placement tag, with the pass flags, the interstitial cooldown and the fallback to an interstitial.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/services/ZAdImpl.h"

namespace ZK {

class ZSDKBehaviour;

class ZAdMgr : public IAdPlatformListener {
  public:
    using Callback = std::function<void()>;
    ~ZAdMgr() override;

    /// Starts the layer: the implementation over the mediation SDK, its debug entry.
    virtual void Init(ZSDKBehaviour &root, const std::string &userId);

    bool ShowInterstitial(Callback callback);
    bool ShowRewarded(Callback callback);
    bool ShowRIV(Callback callback);
    bool ShowInterstitialTagged(const std::string &tag) { return ShowAd(ZAdType::Interstitial, tag); }
    bool ShowRewardedTagged(const std::string &tag) { return ShowAd(ZAdType::Rewarded, tag); }
    void PlayBanner() { ShowBanner(); }
    void ShowBanner() { ShowAd(ZAdType::Banner, "Banner"); }
    void HideBanner() { HideAd(ZAdType::Banner); }
    void ShowMRec() { ShowAd(ZAdType::MRec, "MRec"); }
    void HideMRec() { HideAd(ZAdType::MRec); }
    void EnableDebug();
    void ClearCallBack();
    void OnPause(bool paused);

    void onInit() final;
    void onAdLoaded(ZAdType kind, const std::string &unit) override;
    void AdLoadedFail(ZAdType kind, const std::string &unit, const std::string &error) override;
    void onAdNotReady(ZAdType kind, const std::string &unit, const std::string &tag) override;
    void onAdStart(ZAdType kind, const std::string &unit, const std::string &tag) override;
    void onAdClosed(ZAdType kind, const std::string &unit, const std::string &tag) override;
    void onAdRewarded(ZAdType kind, const std::string &unit, const std::string &tag) override;
    void onAdShowFailed(ZAdType kind, const std::string &unit, const std::string &tag,
                        const std::string &error) override;

    bool IsInit = false;
    ZAdImpl *Impl() { return _adMgr.get(); }

  protected:
    /// Shows or hides a format on the implementation; false (nothing shown) before the layer has started.
    bool ShowAd(ZAdType kind, const std::string &tag) { return _adMgr && _adMgr->ShowAd(kind, tag); }
    void HideAd(ZAdType kind) {
        if (_adMgr)
            _adMgr->HideAd(kind);
    }
    /// Builds the implementation (the mediation SDK's; tests may build another).
    virtual std::unique_ptr<ZAdImpl> MakeImpl(ZSDKBehaviour &root, const std::string &userId);
    std::unique_ptr<ZAdImpl> _adMgr;
    engine::Ref<engine::Object> _rootLife;
    ZSDKBehaviour *_behaviour = nullptr;
    Callback ivCallBack;
    Callback rvCallBack;
};

class ZAdMgrEx : public ZAdMgr {
  public:
    void Init(ZSDKBehaviour &root, const std::string &userId) override;

    bool ShowRewarded(Callback callback, const std::string &label);
    bool ShowInterstitial(Callback callback, const std::string &label);

    /// The preferences "ZSDKAd_IsIVPass" and "ZSDKAd_IsRVPass": a stored 1 skips that kind of advert. They work only
    /// in development builds.
    static bool IsIVPass();
    static void IsIVPass(bool pass);
    static bool IsRVPass();
    static void IsRVPass(bool pass);

    int curTimes = 0;
    bool isIVCD = false;

  private:
    void StartCooldown();
    engine::Routine Cooldown();
};

} // namespace ZK
