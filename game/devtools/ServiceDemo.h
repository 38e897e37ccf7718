// The service demo scene of development builds: a service root of its own with demo managers, and a screen of six
// buttons that ask its advert layer for a rewarded video, an interstitial, and show or hide the banner and the
// medium rectangle. It never shares a process with the game's service root.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/ZSDKBehaviour.h"

namespace game::devtools {

/// The scene "ServiceDemo" (content/Scenes/ServiceDemo.json); `--service-demo` opens it in place of "Main".
inline constexpr const char *kServiceDemoScene = "ServiceDemo";

/// The demo's service root: the game's start-up order on a tracking manager that puts ("test", "test") in front of
/// every checked event, and a plain advert manager of its own.
class TestSDK : public ZK::ZSDKBehaviour {
  public:
    class MyTrackingMgr : public ZK::ZTrackingMgrEx {
      public:
        std::optional<ZK::EventPairs> OnTrackingGlobalParams() override { return ZK::EventPairs{{"test", "test"}}; }
    };
    class MyAdMgr : public ZK::ZAdMgrEx {};

    /// The demo root, set when it is created (and not when the process already belongs to the game's root).
    static inline engine::Ref<TestSDK> Instance;

    const char *TypeName() const override { return "TestSDK"; }
    template <class F> void Fields(F &) {}
    void Awake() override;
    /// Puts the demo managers in the builder (a new one when it is null), then runs the base start-up.
    void Init(ZSdkBuilder *builder) override;
};

/// The demo screen: binds its six buttons when it starts; each acts on the demo root's advert manager.
class TestGame : public engine::Behaviour {
  public:
    /// What the rewarded and the interstitial callback write to the error log.
    static constexpr const char *kRewardedLine = "RV奖励回调触发";
    static constexpr const char *kInterstitialLine = "IV奖励回调触发";

    engine::Ref<engine::Button> playRVButton, playIVButton, showBVButton, hideBVButton, showMRecButton, hideMRecButton;

    template <class F> void Fields(F &f) {
        f("playRVButton", playRVButton);
        f("playIVButton", playIVButton);
        f("showBVButton", showBVButton);
        f("hideBVButton", hideBVButton);
        f("showMRecButton", showMRecButton);
        f("hideMRecButton", hideMRecButton);
    }
    const char *TypeName() const override { return "TestGame"; }
    void Start() override;

    /// The presses. The two advert requests answer what the advert manager answered (false without a started
    /// layer or without the demo root).
    bool PlayRV();
    bool PlayIV();
    void ShowBV();
    void HideBV();
    void ShowMRec();
    void HideMRec();

    /// The last callback line written, how many callbacks ran, and what the last advert request got, for the board.
    const std::string &lastCallback() const { return lastCallback_; }
    int callbacks() const { return callbacks_; }
    const std::string &lastPress() const { return lastPress_; }

  private:
    /// The demo root's advert manager, or null (logged) when there is no demo root in this process.
    ZK::ZAdMgrEx *Adverts(const char *press);
    void Called(const char *line);
    /// Runs one operation of the advert manager for a press.
    void Act(const char *press, void (ZK::ZAdMgr::*operation)());
    /// The shared callback in `slot`, made at the first call: it writes `line`.
    const std::function<void()> &Callback(std::function<void()> &slot, const char *line);

    /// Each made at the first press and reused for every later one.
    std::function<void()> rewardedCallback_, interstitialCallback_;
    std::string lastCallback_, lastPress_;
    int callbacks_ = 0;
};

/// The demo screen's board: the advert layer's state, the interstitial cooldown, the last callback, and where the
/// phone would draw the banner and the medium rectangle (the desktop advert stand-in draws neither).
class ServiceDemoBoard : public engine::Behaviour {
  public:
    engine::Ref<TestGame> game;
    engine::Ref<engine::Text> layerText, cooldownText, bannerText, mrecText, callbackText, pressText;
    /// Shown while the stand-in has the banner or the medium rectangle on screen.
    engine::Ref<engine::GameObject> bannerArea, mrecArea;

    template <class F> void Fields(F &f) {
        f("game", game);
        f("layerText", layerText);
        f("cooldownText", cooldownText);
        f("bannerText", bannerText);
        f("mrecText", mrecText);
        f("callbackText", callbackText);
        f("pressText", pressText);
        f("bannerArea", bannerArea);
        f("mrecArea", mrecArea);
    }
    const char *TypeName() const override { return "ServiceDemoBoard"; }
    void Update() override;
    void Start() override { Update(); }
};

} // namespace game::devtools
