// Analytics events to the attribution service, and the device's identifiers and attribution kept across launches.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/services/ConfigManager.h"
#include "game/services/ZFatId.h"

namespace ZK {

class ZSDKBehaviour;

/// An event's ordered (key, value) pairs; keys may repeat.
using EventPairs = std::vector<std::pair<std::string, std::string>>;

struct ZAttributionData {
    std::string network;
};

/// A source of identifiers and attribution.
class ZAttributionImpl {
  public:
    virtual ~ZAttributionImpl() = default;
    virtual void GetID(std::function<void(const ZFatId &)> callback) = 0;
    virtual void GetAttribution(std::function<void(const ZAttributionData &)> callback) = 0;
    virtual void RequestIdfa(std::function<void(std::optional<std::string>)> callback) = 0;
    /// Whether the device allows ad tracking; a source that cannot tell answers no.
    virtual bool AdTrackingEnabled() const { return false; }
};

/// One tracking service.
class ZTrackingImpl {
  public:
    virtual ~ZTrackingImpl() = default;
    virtual void TrackEvent(const std::string &name) = 0;
    virtual void TrackEvent(const std::string &name, const EventPairs &pairs) = 0;
    virtual ZAttributionImpl *GetAttribution() = 0;
};

/// Polls a condition now and then every `interval` seconds of game time until it holds.
struct ZHelper {
    static engine::Routine WaitUntil(std::function<bool()> condition, int interval);
    /// Opens this application's page in the app store.
    static void Apprais();
};

/// The attribution service's tracking: events by token, its device id, its attribution and the advertising id.
class ZAdjustTackingImpl : public ZTrackingImpl, public ZAttributionImpl {
  public:
    ZAdjustTackingImpl(ConfigManager::Adjust section, ZSDKBehaviour &root);
    ~ZAdjustTackingImpl() override;

    void TrackEvent(const std::string &name) override;
    void TrackEvent(const std::string &name, const EventPairs &pairs) override;
    ZAttributionImpl *GetAttribution() override { return this; }
    void GetID(std::function<void(const ZFatId &)> callback) override;
    void GetAttribution(std::function<void(const ZAttributionData &)> callback) override;
    void RequestIdfa(std::function<void(std::optional<std::string>)> callback) override;
    bool AdTrackingEnabled() const override;

  private:
    bool ReportAttribution();
    std::vector<std::pair<std::string, std::string>> _events;
    std::function<void(const ZAttributionData &)> attrCallfunc;
    engine::Ref<engine::Object> rootLife_;
    ZSDKBehaviour *_mSDK = nullptr;
    /// Answers that come back through the main-thread queue check it, so a torn-down service is never called.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Hands events to the tracking services after adding the global pairs and checking the keys.
class ZTrackingMgr {
  public:
    virtual ~ZTrackingMgr() = default;
    virtual void Init(ZSDKBehaviour &root);
    /// Pairs put in front of every checked event (none here).
    virtual std::optional<EventPairs> OnTrackingGlobalParams() { return std::nullopt; }

    ZAttributionImpl *GetAttribution();
    void TrackEvent(const std::string &name) { Track(name); }
    void TrackEvent(const std::string &name, const EventPairs &pairs);
    void Track(const std::string &name);
    void Track(const std::string &name, const EventPairs &pairs);

  protected:
    std::vector<std::unique_ptr<ZTrackingImpl>> _trackMgr;
    ZSDKBehaviour *_behaviour = nullptr;
};

/// The service layer's own events.
class ZTrackingMgrEx : public ZTrackingMgr {
  public:
    enum class AdState { RV_OK = 0, RV_NoFill = 1, IV_OK = 2, IV_NoFill = 3, RV_to_IV = 4, IV_InCold = 5 };
    static std::string ToString(AdState state);

    void TrackOpen() { Track("open"); }
    void TrackAdEvent(bool rewarded, bool filled, const std::string &label);
    void TrackAdTrackingEvent(AdState state, const std::string &label, bool fromCallback);
    void TrackDeeplink() { Track("deeplink"); }
    void TrackPackB() { Track("packb"); }
    void TrackStageStart(const std::string &stage) { TrackEvent("stage_start", {{"id", stage}}); }
    void TrackStageEnd(const std::string &stage, const std::string &time, int result, int stars);
};

/// The device's identifier set and attribution, merged from every report and kept in the preferences.
class ZAttributionMgr {
  public:
    static constexpr const char *PLAYERPREFS_DEVICEID = "PLAYERPREFS_DEVICEID";
    static constexpr const char *PLAYERPREFS_ATTR = "PLAYERPREFS_ATTR";

    virtual ~ZAttributionMgr() = default;
    virtual void Init(ZAttributionImpl *source);

    void OnDeviceIdChange(std::function<void(const ZFatId &)> callback);
    void OnAttributionChange(std::function<void(const ZAttributionData &)> callback);
    void RequestIdfa(std::function<void(std::optional<std::string>)> callback);
    /// Whether the source says the device allows ad tracking (no source: no).
    bool AdTrackingEnabled() const { return mAttrImpl && mAttrImpl->AdTrackingEnabled(); }

    ZFatId DeviceId;
    std::optional<ZAttributionData> AttrData;

  private:
    void MergeStoreReport(const ZFatId *ids);
    void StoreReport(const ZAttributionData *data);
    ZAttributionImpl *mAttrImpl = nullptr;
    std::function<void(const ZFatId &)> _DeviceIdCallfunc;
    std::function<void(const ZAttributionData &)> _AttributionCallfunc;
};

} // namespace ZK
