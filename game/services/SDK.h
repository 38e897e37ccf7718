// The game's service root and facade: the rewarded advert with its reward dispatch, the menu advert, the banner,
// the medium rectangle and named analytics events.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/services/ZSDKBehaviour.h"

namespace game {

/// The service root of the first scene. The facade operations are static and act on the root's managers; before
/// the root exists they do nothing.
class SDK : public ZK::ZSDKBehaviour {
  public:
    /// The game's root, set when it is created.
    static inline engine::Ref<SDK> Instance;

    const char *TypeName() const override { return "SDK"; }
    template <class F> void Fields(F &) {}
    void Awake() override;
    void Init(ZSdkBuilder *builder) override { ZSDKBehaviour::Init(builder); }

    /// Asks for a rewarded advert; when it pays, the pending reward code is dispatched.
    static void ShowRV();
    /// Asks for the menu advert: a rewarded call whose reward only logs.
    static void ShowIV();
    static void ShowBanner();
    static void HideBanner();
    static void ShowMRec();
    static void HideMRec();
    /// Tracks a named analytics event with its ordered pairs.
    static void LOG(const std::string &name, const std::vector<std::pair<std::string, std::string>> &pairs);
    /// Runs the reward of the pending reward code (broadcast, then the analytics report).
    static void DispatchReward();
    /// The analytics label of a reward code; empty for codes without a report.
    static std::string RewardLabel(int code);
};

} // namespace game
