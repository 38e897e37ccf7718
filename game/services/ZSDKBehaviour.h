// The base of every service root: builds the advert, tracking and attribution managers from a builder, keeps the
// root across scene loads and runs the start-up order of the services.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/services/ZAdMgr.h"
#include "game/services/ZTracking.h"

namespace ZK {

class ZSDKBehaviour : public engine::Behaviour {
  public:
    /// Optional replacements of the three managers; a missing member means the default manager.
    struct ZSdkBuilder {
        std::unique_ptr<ZTrackingMgrEx> eventMgr;
        std::unique_ptr<ZAttributionMgr> attrMgr;
        std::unique_ptr<ZAdMgrEx> adMgr;
    };

    /// Seconds of game time after which the advert layer starts without a user id.
    static constexpr float kAdvertFallbackDelay = 10.0f;

    std::unique_ptr<ZTrackingMgrEx> EventMgr;
    std::unique_ptr<ZAttributionMgr> AttrMgr;
    std::unique_ptr<ZAdMgrEx> ADMgr;

    /// The start-up order; the builder may be null.
    virtual void Init(ZSdkBuilder *builder);
    /// Runs whenever the application pauses or resumes.
    virtual void OnPauseHandler(bool paused);

    void OnApplicationPause(bool paused) override { OnPauseHandler(paused); }

    /// Claims this process for roots of this kind (TypeName). The advert and attribution SDKs, the tip overlay and
    /// the debug menu serve one root per process, so once a root of one kind has claimed it a root of another kind
    /// is refused for the rest of the process (an error log line names both). Engine::Reset forgets the claim.
    bool ClaimProcess();

  private:
    void DeferredStart();
    /// Points the hooks of the cross-promotion cache and of the dormant service classes at this root's managers,
    /// the debug menu, the configuration and the platform's stand-ins.
    void ConnectServiceHooks();
    void OnDeviceId(const ZFatId &ids);
    engine::Routine AdvertFallback();
};

} // namespace ZK
