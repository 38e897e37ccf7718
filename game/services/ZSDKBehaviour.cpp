/*
 * Builds the three managers, starts them in a fixed order and connects the global service hooks to
 * this root. Identifiers reported to the attribution manager come back through OnDeviceId, which
 * opens the debug menu on test devices and starts the advert layer once a user id is known. A
 * timed coroutine starts the advert layer without an id if none has come by then. Both paths check
 * IsInit first, so the earlier one wins.
 */
#include "game/services/ZSDKBehaviour.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ResetSteps.h"
#include "game/foundation/save/SaveData.h"
#include "game/services/DormantServiceHooks.h"
#include "game/services/ScriptedAdvert.h"
#include "game/services/ZDebug.h"
#include "game/services/cross/CrossDownManager.h"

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
    // The first caller's TypeName becomes the claim. A later root with the same TypeName passes
    // too; a different one gets false.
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
    // An empty local builder stands in for null, so one path serves both cases. Managers are moved
    // out, which leaves the caller's builder without them.
    ZSdkBuilder empty;
    ZSdkBuilder &b = builder ? *builder : empty;
    // Only built here: the advert layer starts later.
    ADMgr = b.adMgr ? std::move(b.adMgr) : std::make_unique<ZAdMgrEx>();
    EventMgr = b.eventMgr ? std::move(b.eventMgr) : std::make_unique<ZTrackingMgrEx>();
    AttrMgr = b.attrMgr ? std::move(b.attrMgr) : std::make_unique<ZAttributionMgr>();
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    ZDebug::Init(*this);
    // Must come before DeferredStart, which asks EventMgr for the attribution source.
    EventMgr->Init(*this);
    DeferredStart();
    ConnectServiceHooks();
    EventMgr->TrackOpen();
}

void ZSDKBehaviour::ConnectServiceHooks() {
    // The hooks outlive the root: each call finds it through a Ref and does nothing once it is gone.
    engine::Ref<ZSDKBehaviour> self(this);

    // The advertising id as the attribution service reported it, answered at once on the main thread.
    game::CrossDownManager::AdvertisingIdRequest = [self](const game::CrossDownManager::AdIdAnswer &answer) {
        ZSDKBehaviour *root = self.Get();
        // An id can only come from a live root with an attribution manager, so the success branch
        // uses root without checking again.
        const std::optional<std::string> id =
            root && root->AttrMgr ? root->AttrMgr->DeviceId.GetId(ZIdEnum::GAID) : std::nullopt;
        if (!id || id->empty())
            answer("", false, "the advertising id is not known yet");
        else
            answer(*id, root->AttrMgr->AdTrackingEnabled(), "");
    };
    // The player's answer to the advert consent prompt.
    game::CrossDownManager::PlayerConsented = [] {
        const game::SaveData *save = game::SaveData::Instance();
        return save && save->AllowUserConsent == 1;
    };

    DormantServiceHooks::Track = [self](const std::string &event) {
        if (ZSDKBehaviour *root = self.Get(); root && root->EventMgr)
            root->EventMgr->Track(event);
    };
    DormantServiceHooks::RegisterDebugSwitch = [](const std::string &text, std::function<bool()> value,
                                                  std::function<void(bool)> onPress) {
        ZDebug::DebugMenu entry{text, value && value(), ZDebug::DebugMenuType::Switch, nullptr, ""};
        entry.OnClick = [value, onPress](ZDebug::DebugMenu &pressed) {
            if (onPress)
                onPress(pressed.Value);
            if (value)
                pressed.Value = value(); // the label shows what the switch really holds
        };
        ZDebug::RegistDebugMenu({std::move(entry)});
    };
    DormantServiceHooks::ConfigText = [](const std::string &key) {
        // The section is taken by value, so each call reads the configuration current at that
        // moment.
        const ConfigManager::Basic basic = ConfigManager::Instance().basic();
        if (key == "AdjustAttribute")
            return basic.AdjustAttribute;
        if (key == "MoneyAttribute")
            return basic.MoneyAttribute;
        if (key == "BIName")
            return basic.BIName;
        ZDebug::LogError("ConfigText: no configuration text", key);
        return std::string();
    };
    DormantServiceHooks::SocialInit = [](std::function<void()> initialised) {
        game::ScriptedSocial::Get().Initialize(initialised);
    };
    DormantServiceHooks::SocialFetchDeferredAppLink = [](std::function<void()> answered) {
        game::ScriptedSocial::Get().FetchDeferredAppLink(answered);
    };
}

void ZSDKBehaviour::DeferredStart() {
    // The timer starts before the attribution manager, so the fallback does not depend on any
    // answer from it.
    StartCoroutine(AdvertFallback());
    AttrMgr->Init(EventMgr->GetAttribution());
    // Answers that arrived during Init had no listener yet. Registering replays the current set at
    // once, so a user id stored by an earlier run can start the adverts right here.
    AttrMgr->OnDeviceIdChange([this](const ZFatId &ids) { OnDeviceId(ids); });
    AttrMgr->OnAttributionChange([](const ZAttributionData &) {});
}

engine::Routine ZSDKBehaviour::AdvertFallback() {
    co_await engine::WaitForSeconds(kAdvertFallbackDelay);
    // Skipped when OnDeviceId has already started the advert layer with a user id.
    if (!ADMgr->IsInit)
        ADMgr->Init(*this, "");
}

void ZSDKBehaviour::OnDeviceId(const ZFatId &ids) {
    if (ZDebug::IsTestDevice(ids))
        ZDebug::InitDebugMenu(*this);
    // This runs on each identifier report, including ones that change nothing, so the IsInit check
    // keeps later reports from starting the adverts again.
    if (auto userId = ids.GetId(ZIdEnum::USERID); userId && !ADMgr->IsInit)
        ADMgr->Init(*this, *userId);
}

void ZSDKBehaviour::OnPauseHandler(bool paused) {
    // A pause can arrive before Init has built the manager.
    if (ADMgr)
        ADMgr->OnPause(paused);
}

} // namespace ZK
