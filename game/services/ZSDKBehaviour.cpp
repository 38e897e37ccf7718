#include "game/services/ZSDKBehaviour.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ResetSteps.h"
#include "game/services/ZDebug.h"

namespace ZK {

namespace {
/// The kind of root that claimed the process; empty before the first claim.
std::string &ClaimedBy() {
    static std::string kind;
    return kind;
}
} // namespace

bool ZSDKBehaviour::ClaimProcess() {
    std::string &claimed = ClaimedBy();
    if (claimed.empty()) {
        claimed = TypeName();
        engine::AddResetStep("service root claim", [] { ClaimedBy().clear(); });
        return true;
    }
    if (claimed == TypeName())
        return true;
    engine::Debug::LogError(std::string("ZSDKBehaviour: ") + TypeName() + " refused to start: the service root " +
                            claimed +
                            " already runs in this process, and the advert and attribution services serve "
                            "one root per process");
    return false;
}

void ZSDKBehaviour::Init(ZSdkBuilder *builder) {
    ZSdkBuilder empty;
    ZSdkBuilder &b = builder ? *builder : empty;
    // Only built here: the advert layer starts later.
    ADMgr = b.adMgr ? std::move(b.adMgr) : std::make_unique<ZAdMgrEx>();
    EventMgr = b.eventMgr ? std::move(b.eventMgr) : std::make_unique<ZTrackingMgrEx>();
    AttrMgr = b.attrMgr ? std::move(b.attrMgr) : std::make_unique<ZAttributionMgr>();
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    ZDebug::Init(*this);
    EventMgr->Init(*this);
    DeferredStart();
    EventMgr->TrackOpen();
}

void ZSDKBehaviour::DeferredStart() {
    StartCoroutine(AdvertFallback());
    AttrMgr->Init(EventMgr->GetAttribution());
    AttrMgr->OnDeviceIdChange([this](const ZFatId &ids) { OnDeviceId(ids); });
    AttrMgr->OnAttributionChange([](const ZAttributionData &) {});
}

engine::Routine ZSDKBehaviour::AdvertFallback() {
    co_await engine::WaitForSeconds(kAdvertFallbackDelay);
    if (!ADMgr->IsInit)
        ADMgr->Init(*this, "");
}

void ZSDKBehaviour::OnDeviceId(const ZFatId &ids) {
    if (ZDebug::IsTestDevice(ids))
        ZDebug::InitDebugMenu(*this);
    if (auto userId = ids.GetId(ZIdEnum::USERID); userId && !ADMgr->IsInit)
        ADMgr->Init(*this, *userId);
}

void ZSDKBehaviour::OnPauseHandler(bool paused) {
    if (ADMgr)
        ADMgr->OnPause(paused);
}

} // namespace ZK
