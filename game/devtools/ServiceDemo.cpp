/*
 * Runs a demo of the advert layer: a root object starts the services with the demo's own managers,
 * a screen turns button presses into advert requests, and a board shows the outcome as text. The
 * root publishes itself in a static reference once it has claimed the process, and both the screen
 * and the board reach the advert manager through that reference, so without a root the presses do
 * nothing and the board says so. The screen keeps the last request and callback as plain state,
 * which the board polls on each update.
 */
#include "game/devtools/ServiceDemo.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "game/services/ScriptedAdvert.h"
#include "game/services/ZDebug.h"

namespace game::devtools {

// ---------------------------------------------------------------- the demo root

void TestSDK::Awake() {
    // The game's root and this one would share one advert SDK, one attribution SDK and one debug menu.
    if (!ClaimProcess())
        return;
    // Reached only after the claim succeeded, so in a process owned by the game's root the
    // reference stays as it was and the presses find no demo root.
    Instance = this;
    ZSdkBuilder builder;
    Init(&builder);
}

// Accepts a null builder by falling back to a local one, which lives until the base start-up
// returns. Whatever event or advert manager the caller had put in the builder is replaced before
// the base class sees it.
void TestSDK::Init(ZSdkBuilder *builder) {
    ZSdkBuilder own;
    ZSdkBuilder &b = builder ? *builder : own;
    b.eventMgr = std::make_unique<MyTrackingMgr>();
    b.adMgr = std::make_unique<MyAdMgr>();
    ZSDKBehaviour::Init(&b);
}

// ---------------------------------------------------------------- the demo screen

void TestGame::Start() {
    // An unplaced button is logged and skipped, so the remaining buttons still get their
    // listeners. The press is a member function pointer, which lets one helper serve handlers
    // returning bool as well as void.
    const auto bind = [this](const engine::Ref<engine::Button> &button, auto press) {
        if (!button) {
            engine::Debug::LogWarning(fmt::format("TestGame: a demo button is not placed ({})", gameObject().name()));
            return;
        }
        // The listener holds a reference and tests it at the press instead of capturing the bare
        // this pointer, because the button may outlive the screen.
        engine::Ref<TestGame> self(this);
        button->onClick.AddListener([self, press] {
            if (self)
                (self.Get()->*press)();
        });
    };
    bind(playRVButton, &TestGame::PlayRV);
    bind(playIVButton, &TestGame::PlayIV);
    bind(showBVButton, &TestGame::ShowBV);
    bind(hideBVButton, &TestGame::HideBV);
    bind(showMRecButton, &TestGame::ShowMRec);
    bind(hideMRecButton, &TestGame::HideMRec);
}

// The root is looked up anew at each press, so nothing here depends on the root waking before the
// screen starts. Callers must test the result for null; the press name only serves the warning.
ZK::ZAdMgrEx *TestGame::Adverts(const char *press) {
    TestSDK *root = TestSDK::Instance.Get();
    if (!root || !root->ADMgr) {
        engine::Debug::LogWarning(
            fmt::format("TestGame: {} does nothing: no demo service root in this process", press));
        return nullptr;
    }
    return root->ADMgr.get();
}

// Both advert callbacks end here, so the counter is their combined total and the line tells which
// ran last.
void TestGame::Called(const char *line) {
    ZK::ZDebug::LogError(line);
    lastCallback_ = line;
    ++callbacks_;
}

// The line is bound when the slot is first filled, and later calls with another line would still
// get the first one. Only the pointer is kept, so the text must live as long as the slot; the
// callers pass static constants.
const std::function<void()> &TestGame::Callback(std::function<void()> &slot, const char *line) {
    if (!slot) {
        engine::Ref<TestGame> self(this);
        slot = [self, line] {
            if (self)
                self.Get()->Called(line);
        };
    }
    return slot;
}

bool TestGame::PlayRV() {
    ZK::ZAdMgrEx *ads = Adverts("playRVButton");
    if (!ads)
        return false;
    // Read before the request, so that the message describes the state the request met.
    const bool started = ads->IsInit;
    const bool shown = ads->ShowRewarded(Callback(rewardedCallback_, kRewardedLine), "测试RV");
    // The order of the tests matters: a layer that has not started also yields no video, and must
    // be reported as refused and not as none ready.
    lastPress_ = !started ? "Rewarded video: refused, the advert layer has not started"
                 : shown  ? "Rewarded video: shown"
                          : "Rewarded video: none ready (an interstitial in its place when one is)";
    return shown;
}

bool TestGame::PlayIV() {
    ZK::ZAdMgrEx *ads = Adverts("playIVButton");
    if (!ads)
        return false;
    // The cooldown flag and the seconds left are captured before the request, which could change
    // them. With 12 seconds left the text ends in "(12 s left)", whatever the manager holds
    // afterwards.
    const bool started = ads->IsInit, cooling = ads->isIVCD;
    const int left = ads->curTimes;
    const bool shown = ads->ShowInterstitial(Callback(interstitialCallback_, kInterstitialLine), "测试IV");
    lastPress_ = !started  ? "Interstitial: refused, the advert layer has not started"
                 : cooling ? fmt::format("Interstitial: answered at once by the cooldown ({} s left)", left)
                 : shown   ? "Interstitial: shown"
                           : "Interstitial: none ready";
    return shown;
}

// Takes a pointer to a member of the base manager and calls it on the derived one. These presses
// leave the last request text alone, so the board goes on showing the last video or interstitial.
void TestGame::Act(const char *press, void (ZK::ZAdMgr::*operation)()) {
    if (ZK::ZAdMgrEx *ads = Adverts(press))
        (ads->*operation)();
}

void TestGame::ShowBV() { Act("showBVButton", &ZK::ZAdMgr::ShowBanner); }
void TestGame::HideBV() { Act("hideBVButton", &ZK::ZAdMgr::HideBanner); }
void TestGame::ShowMRec() { Act("showMRecButton", &ZK::ZAdMgr::ShowMRec); }
void TestGame::HideMRec() { Act("hideMRecButton", &ZK::ZAdMgr::HideMRec); }

// ---------------------------------------------------------------- the board

namespace {
// The board calls this on every update, so the text is set only when it differs. An unplaced text
// is skipped.
void Show(const engine::Ref<engine::Text> &text, const std::string &value) {
    if (text && text->text() != value)
        text->SetText(value);
}
void Show(const engine::Ref<engine::GameObject> &area, bool shown) {
    if (area && area->activeSelf() != shown)
        area->SetActive(shown);
}
} // namespace

// Rebuilds every line from current state instead of listening for changes. A missing root, screen
// or widget is allowed for, so a partly filled scene still shows what it can.
void ServiceDemoBoard::Update() {
    const TestSDK *root = TestSDK::Instance.Get();
    const ZK::ZAdMgrEx *ads = root ? root->ADMgr.get() : nullptr;
    const ScriptedAdvert &sdk = ScriptedAdvert::Get();
    std::string layer = "Advert layer: not running (no demo root)";
    // Two separate flags give three states: the manager has not started, it has started but the
    // advert SDK is still connecting, or both are up.
    if (ads && !ads->IsInit)
        layer = "Advert layer: starting...";
    else if (ads)
        layer = sdk.IsInitialized() ? "Advert layer: ready" : "Advert layer: connecting...";
    Show(layerText, layer);
    Show(cooldownText, ads && ads->isIVCD ? fmt::format("Interstitial cooldown: {} s", ads->curTimes)
                                          : std::string("Interstitial cooldown: off"));
    Show(bannerText, sdk.bannerVisible ? "Banner: shown" : "Banner: hidden");
    Show(mrecText, sdk.mrecVisible ? "Medium rectangle: shown" : "Medium rectangle: hidden");
    const TestGame *screen = game.Get();
    Show(callbackText, screen && screen->callbacks() > 0
                           ? fmt::format("Last callback: {} ({} so far)", screen->lastCallback(), screen->callbacks())
                           : std::string("Last callback: none yet"));
    Show(pressText, screen && !screen->lastPress().empty() ? "Last request: " + screen->lastPress()
                                                           : std::string("Last request: none yet"));
    // The visibility flags belong to the shared advert SDK object, so the manager is tested too;
    // without a demo root both areas stay hidden.
    Show(bannerArea, ads && sdk.bannerVisible);
    Show(mrecArea, ads && sdk.mrecVisible);
}

} // namespace game::devtools
