// The game's service facade: rewarded advert with its reward dispatch, the menu advert, the banner and named
// analytics events.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/services/ScriptedAdvert.h"

namespace game {

/// One tracked analytics event: its name and ordered (key, value) pairs.
struct TrackedEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
};

/// The service root of the first scene; the facade operations are static and act on the process-wide services.
class SDK : public engine::Behaviour {
  public:
    /// The root object, set when it is created.
    static inline engine::Ref<SDK> Instance;

    const char *TypeName() const override { return "SDK"; }
    template <class F> void Fields(F &) {}
    void Awake() override;

    /// Asks for a rewarded advert; when it pays, the pending reward code is dispatched.
    static void ShowRV();
    /// Asks for the menu advert (a rewarded call whose reward only logs).
    static void ShowIV();
    /// Shows the banner.
    static void ShowBanner();
    /// Tracks a named analytics event.
    static void LOG(const std::string &name, const std::vector<std::pair<std::string, std::string>> &pairs);
    /// Runs the reward of the pending reward code (broadcast, then the analytics report).
    static void DispatchReward();
    /// The analytics label of a reward code; empty for codes without a report.
    static std::string RewardLabel(int code);

    /// The advert service in use.
    static ScriptedAdvert &Advert();
    /// Every event tracked in this run, in order.
    static std::vector<TrackedEvent> &TrackedEvents();
};

} // namespace game
