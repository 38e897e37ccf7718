/*
 * Sends game events to the attribution service and keeps the identifiers and attribution that come
 * back. An event passes from TrackEvent, which adds the global pairs, to Track, which hands it to
 * each implementation, where its name is looked up in the configured events. In the other
 * direction, answers reach ZAttributionMgr, which stores them in PlayerPrefs and passes them to
 * its listeners. Values the service does not have yet are polled by coroutines on the root, so one
 * request can produce several callbacks.
 */
#include "game/services/ZTracking.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/BuildSettings.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "game/services/ScriptedAdvert.h"
#include "game/services/ZDebug.h"
#include "game/services/ZSDKBehaviour.h"

namespace ZK {

// The condition is tested before the first wait, so one that already holds ends the routine
// without delay. It is not called again after returning true, which lets a poll deliver its result
// as a side effect. The interval is in seconds.
engine::Routine ZHelper::WaitUntil(std::function<bool()> condition, int interval) {
    while (true) {
        const bool done = condition();
        ZDebug::Log("WaitUntil running....", done);
        if (done)
            co_return;
        co_await engine::WaitForSeconds(static_cast<float>(interval));
    }
}

void ZHelper::Apprais() {
    engine::Application::OpenURL("https://play.google.com/store/apps/details?id=" + engine::Application::identifier());
}

// ---------------------------------------------------------------- the attribution service

ZAdjustTackingImpl::ZAdjustTackingImpl(ConfigManager::Adjust section, ZSDKBehaviour &root)
    : _events(std::move(section.events)), rootLife_(&root), _mSDK(&root) {
    // The configuration has to be in place before Start; development builds report to the sandbox
    // environment.
    auto &sdk = game::ScriptedAttribution::Get();
    sdk.Configure(section.AppID, engine::build::kDevelopmentBuild ? "sandbox" : "production");
    sdk.Start();
}

// Advertising id answers still waiting in the main thread queue see this flag and drop themselves.
ZAdjustTackingImpl::~ZAdjustTackingImpl() { *alive_ = false; }

void ZAdjustTackingImpl::TrackEvent(const std::string &name) { TrackEvent(name, {}); }

void ZAdjustTackingImpl::TrackEvent(const std::string &name, const EventPairs &pairs) {
    // Events are configured as pairs of the game's name and the value the service expects; only
    // the second is sent. A name without a pair is logged and dropped.
    auto it = std::find_if(_events.begin(), _events.end(), [&](const auto &e) { return e.first == name; });
    if (it == _events.end()) {
        ZDebug::LogError("TrackEvent 错误的key:", name);
        return;
    }
    game::ScriptedAttribution::Get().TrackEvent({it->second, pairs});
}

// Calls back more than once, each time with a partial set the receiver has to merge. If the
// service id is not ready, the first set may hold only ANDROIDID, with USERID and GAID following
// in sets of their own.
void ZAdjustTackingImpl::GetID(std::function<void(const ZFatId &)> callback) {
    auto &sdk = game::ScriptedAttribution::Get();
    ZFatId ids;
    const std::string adid = sdk.GetAdid();
    if (!adid.empty()) {
        ids.UpdateId(ZIdEnum::USERID, adid);
    } else if (rootLife_) {
        // Returns false while the service id is empty, which keeps WaitUntil going; the first
        // non-empty id is delivered and ends the polling.
        auto poll = [callback] {
            const std::string id = game::ScriptedAttribution::Get().GetAdid();
            if (id.empty())
                return false;
            callback(ZFatId{}.UpdateId(ZIdEnum::USERID, id));
            return true;
        };
        _mSDK->StartCoroutine(ZHelper::WaitUntil(poll, 1));
    }
    ids.UpdateId(ZIdEnum::ANDROIDID, engine::SystemInfo::deviceUniqueIdentifier());
    // The advertising id may come on another thread: only the main thread touches the set.
    std::weak_ptr<bool> alive = alive_;
    sdk.GetGoogleAdId([alive, callback](std::string gaid) {
        engine::MainThreadQueue::Main().Post([alive, callback, gaid = std::move(gaid)] {
            // The flag is checked when the posted task runs, not when it is queued, because this
            // object may be destroyed in between.
            auto live = alive.lock();
            if (!live || !*live)
                return;
            callback(ZFatId{}.UpdateId(ZIdEnum::GAID, gaid));
        });
    });
    callback(ids);
}

// The result doubles as the polling condition: false means no network name yet or no callback,
// true means the attribution was delivered.
bool ZAdjustTackingImpl::ReportAttribution() {
    const std::string network = game::ScriptedAttribution::Get().GetAttributionNetwork();
    if (network.empty() || !attrCallfunc)
        return false;
    ZDebug::LogError("Attribution:", network);
    attrCallfunc(ZAttributionData{network});
    return true;
}

void ZAdjustTackingImpl::GetAttribution(std::function<void(const ZAttributionData &)> callback) {
    // Stored before the first attempt, because ReportAttribution reads the callback from this
    // member.
    attrCallfunc = std::move(callback);
    if (!ReportAttribution() && rootLife_) {
        auto poll = [this] { return ReportAttribution(); };
        _mSDK->StartCoroutine(ZHelper::WaitUntil(poll, 1));
    }
}

void ZAdjustTackingImpl::RequestIdfa(std::function<void(std::optional<std::string>)> callback) {
    // Tracking authorisation is an iOS matter: this platform never grants it.
    if (callback)
        callback(std::nullopt);
}

bool ZAdjustTackingImpl::AdTrackingEnabled() const { return game::ScriptedAttribution::Get().adTrackingEnabled; }

// ---------------------------------------------------------------- tracking managers

void ZTrackingMgr::Init(ZSDKBehaviour &root) {
    _behaviour = &root;
    // Call once per manager: each call appends an implementation, and Track sends every event to
    // all of them.
    _trackMgr.push_back(std::make_unique<ZAdjustTackingImpl>(ConfigManager::Instance().adjust(), root));
}

// Returns the first implementation that offers attribution, or null, which ZAttributionMgr::Init
// accepts. It finds nothing before Init has filled the list.
ZAttributionImpl *ZTrackingMgr::GetAttribution() {
    for (auto &impl : _trackMgr) {
        if (ZAttributionImpl *attribution = impl->GetAttribution())
            return attribution;
    }
    return nullptr;
}

void ZTrackingMgr::TrackEvent(const std::string &name, const EventPairs &pairs) {
    // Global pairs come first and the caller's follow. Nothing is merged by key, so a key present
    // in both is sent twice.
    EventPairs all = OnTrackingGlobalParams().value_or(EventPairs{});
    all.insert(all.end(), pairs.begin(), pairs.end());
    const std::vector<std::string> keys = ConfigManager::Instance().adjust().eventKeyList;
    for (const auto &[key, value] : all) {
        // An unlisted key is only logged; the pair still goes out with the event.
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            ZDebug::LogError("打点内容Key错误", key);
    }
    Track(name, all);
}

// Sends the bare name: no global pairs are added and no keys are checked.
void ZTrackingMgr::Track(const std::string &name) {
    for (auto &impl : _trackMgr)
        impl->TrackEvent(name);
}

void ZTrackingMgr::Track(const std::string &name, const EventPairs &pairs) {
    for (auto &impl : _trackMgr)
        impl->TrackEvent(name, pairs);
}

// These texts are sent as the "name" value of "ad_analysis", so changing one changes the reported
// data.
std::string ZTrackingMgrEx::ToString(AdState state) {
    switch (state) {
    case AdState::RV_OK:
        return "RV_OK";
    case AdState::RV_NoFill:
        return "RV_NoFill";
    case AdState::IV_OK:
        return "IV_OK";
    case AdState::IV_NoFill:
        return "IV_NoFill";
    case AdState::RV_to_IV:
        return "RV_to_IV";
    case AdState::IV_InCold:
        return "IV_InCold";
    }
    return std::to_string(static_cast<int>(state));
}

void ZTrackingMgrEx::TrackAdEvent(bool rewarded, bool filled, const std::string &label) {
    // A rewarded request without fill at label "shop" becomes "noads" with id "shop" and type "1".
    TrackEvent(filled ? "ad" : "noads", {{"id", label}, {"type", rewarded ? "1" : "0"}});
}

void ZTrackingMgrEx::TrackAdTrackingEvent(AdState state, const std::string &label, bool fromCallback) {
    // Here "type" tells whether the report came from a callback, unlike in TrackAdEvent, where it
    // marks a rewarded advert.
    TrackEvent("ad_analysis", {{"id", label}, {"name", ToString(state)}, {"type", fromCallback ? "1" : "0"}});
}

void ZTrackingMgrEx::TrackStageEnd(const std::string &stage, const std::string &time, int result, int stars) {
    // The star count travels under the key "reason".
    TrackEvent("stage_end",
               {{"id", stage}, {"time", time}, {"result", std::to_string(result)}, {"reason", std::to_string(stars)}});
}

// ---------------------------------------------------------------- identifiers and attribution

void ZAttributionMgr::Init(ZAttributionImpl *source) {
    mAttrImpl = source;
    // The set is built in layers: stored identifiers first, then this device's own id over any
    // stored DEVICEID, then whatever the source reports. Later layers replace earlier ones kind by
    // kind.
    DeviceId = ZFatId{};
    const std::string stored = engine::PlayerPrefs::GetString(PLAYERPREFS_DEVICEID);
    if (!stored.empty())
        DeviceId.UpdateFromJson(stored);
    DeviceId.UpdateId(ZIdEnum::DEVICEID, engine::SystemInfo::deviceUniqueIdentifier());
    // The source may answer before this call returns. With no listener registered yet, the answer
    // is merged and stored, and OnDeviceIdChange passes it on later.
    if (mAttrImpl)
        mAttrImpl->GetID([this](const ZFatId &ids) { MergeStoreReport(&ids); });
    const std::string attr = engine::PlayerPrefs::GetString(PLAYERPREFS_ATTR);
    if (!attr.empty()) {
        // Unparsable text gives a discarded value instead of an exception, so bad stored data ends
        // in the log line below and AttrData keeps its value.
        const nlohmann::json j = nlohmann::json::parse(attr, nullptr, false);
        if (j.is_object() && j.contains("network") && j["network"].is_string())
            AttrData = ZAttributionData{j["network"].get<std::string>()};
        else
            ZDebug::LogError("Attribution: the stored attribution is not readable; ignored");
    }
    if (mAttrImpl)
        mAttrImpl->GetAttribution([this](const ZAttributionData &data) { StoreReport(&data); });
}

void ZAttributionMgr::MergeStoreReport(const ZFatId *ids) {
    // Preferences are written only when the merge changed something, but the listener below is
    // called either way. A null argument skips the merge and just repeats the current set.
    if (ids && DeviceId.Merge(*ids)) {
        engine::PlayerPrefs::SetString(PLAYERPREFS_DEVICEID, DeviceId.ToJson());
        engine::PlayerPrefs::Save();
    }
    if (_DeviceIdCallfunc)
        _DeviceIdCallfunc(DeviceId);
}

void ZAttributionMgr::StoreReport(const ZAttributionData *data) {
    // Unlike identifiers, a reported attribution is saved even when it equals the stored one. Null
    // means only repeat what is known, and nothing is passed on while AttrData is empty.
    if (data) {
        AttrData = *data;
        engine::PlayerPrefs::SetString(PLAYERPREFS_ATTR, nlohmann::json{{"network", data->network}}.dump());
        engine::PlayerPrefs::Save();
    }
    if (AttrData && _AttributionCallfunc)
        _AttributionCallfunc(*AttrData);
}

void ZAttributionMgr::OnDeviceIdChange(std::function<void(const ZFatId &)> callback) {
    _DeviceIdCallfunc = std::move(callback);
    // Gives a late listener the current set immediately, even if no new report ever comes.
    // Registering again replaces the previous listener.
    MergeStoreReport(nullptr);
}

void ZAttributionMgr::OnAttributionChange(std::function<void(const ZAttributionData &)> callback) {
    _AttributionCallfunc = std::move(callback);
    // The new listener hears at once of an attribution loaded from preferences or reported
    // earlier; otherwise it waits for the first report.
    StoreReport(nullptr);
}

void ZAttributionMgr::RequestIdfa(std::function<void(std::optional<std::string>)> callback) {
    // Without a source there is nobody to ask, so the caller gets its empty answer immediately.
    if (!mAttrImpl) {
        if (callback)
            callback(std::nullopt);
        return;
    }
    mAttrImpl->RequestIdfa([this, callback](std::optional<std::string> idfa) {
        if (idfa && !idfa->empty()) {
            ZFatId ids;
            ids.UpdateId(ZIdEnum::IDFA, *idfa);
            MergeStoreReport(&ids);
        } else if (callback) {
            callback(std::nullopt);
        }
    });
}

} // namespace ZK
