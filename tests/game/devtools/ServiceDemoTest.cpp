/*
 * Plays the service demo scene through simulated touches, with scripted advert and attribution
 * services in place of real ones. A tap goes from TestGame's button through the TestSDK root and
 * its ADMgr to the scripted advert layer; the tests then compare the calls made there, the
 * callbacks counted on the screen, the tracked events, the log and the board's texts. Timing is
 * driven by stepped frames, so loading, cooldowns and the delayed start depend on how many frames
 * a test runs and how long they are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/devtools/ServiceDemo.h"
#include "game/foundation/save/SaveData.h"
#include "game/services/SDK.h"
#include "game/services/ScriptedAdvert.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Services.h"

namespace game::devtools {
namespace {

/// The demo scene opened as `--service-demo` opens it, played through touches on its buttons.
class ServiceDemoTest : public testsupport::GameFixture {
  protected:
    // The data path is set before the base setup runs, so whatever that setup reads or writes
    // there already uses the test's folder. An empty SaveData then replaces what was loaded.
    void SetUp() override {
        const auto data = testsupport::ProcessDataDir("devtools-service-demo");
        std::filesystem::create_directories(data / "Data");
        engine::Platform::SetPersistentDataPath(data);
        GameFixture::SetUp();
        SaveData::SetInstance(SaveData{});
    }

    static ScriptedAdvert &Ads() { return ScriptedAdvert::Get(); }
    static void Frames(int n, double step = 0.02) { engine::Engine::StepFrames(n, step); }

    /// Opens the demo scene; with `ready` the attribution service knows its id at once and the advert layer has
    /// loaded both full-screen formats before this returns.
    TestGame &Open(bool ready = true) {
        // A delay of 0 delivers the id at once; -1 means that it does not arrive, which holds back
        // the start of the advert layer.
        ScriptedAttribution::Get().deviceIdDelay = ready ? 0 : -1;
        engine::SceneManager::LoadScene(kServiceDemoScene);
        Frames(1);
        // Waits up to 20 frames for loading. With ready false the loop body never runs, so the
        // caller gets the scene before the layer has started.
        for (int i = 0; i < 20 && ready && !Loaded(); ++i)
            Frames(1);
        if (ready) {
            EXPECT_TRUE(Loaded()) << "the demo root's advert layer did not load its adverts";
        }
        auto screens = engine::GameObject::FindObjectsOfType<TestGame>();
        EXPECT_EQ(screens.size(), 1u);
        // Events sent while the scene opened are dropped, so a test sees only those its own taps
        // cause.
        testsupport::ClearTrackedEvents();
        return *screens.at(0);
    }
    // Asked from the first frame on, when the root, its manager or the implementation may not
    // exist yet; each of these counts as not loaded.
    static bool Loaded() {
        TestSDK *root = TestSDK::Instance.Get();
        ZK::ZAdImpl *impl = root && root->ADMgr ? root->ADMgr->Impl() : nullptr;
        return impl && impl->IsAdLoaded(ZK::ZAdType::Rewarded) && impl->IsAdLoaded(ZK::ZAdType::Interstitial);
    }

    /// Taps the button where it shows, as a finger does; fails when something else takes the touch there.
    static ::testing::AssertionResult Tap(const engine::Ref<engine::Button> &button) {
        if (!button || !button->gameObject().activeInHierarchy())
            return ::testing::AssertionFailure() << "the button is not shown";
        const auto *rect = dynamic_cast<const engine::RectTransform *>(&button->transform());
        if (!rect)
            return ::testing::AssertionFailure() << "the button has no rectangle";
        const auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the middle of the button.
        const engine::Vector2 at((corners[0] + corners[2]) * 0.5f);
        const auto hits = engine::EventSystem::RaycastAll(at);
        if (hits.empty())
            return ::testing::AssertionFailure() << button->gameObject().name() << " takes no touch";
        // The topmost hit may be a child such as the label, so the search climbs its parents until
        // it meets the button. Reaching the top of the tree without meeting it means that another
        // object covers the button.
        for (const engine::GameObject *o = hits.front().gameObject; o != &button->gameObject();) {
            const engine::Transform *parent = o ? o->transform().parent() : nullptr;
            if (!parent)
                return ::testing::AssertionFailure()
                       << button->gameObject().name() << " is covered by " << hits.front().gameObject->name();
            o = &parent->gameObject();
        }
        // Press and release go into separate frames, because a click needs the button to see the
        // finger down first and up later.
        engine::Input::Feed(engine::InputEvent::TouchDown(0, at));
        Frames(1);
        engine::Input::Feed(engine::InputEvent::TouchUp(0, at));
        Frames(1);
        return ::testing::AssertionSuccess();
    }

    static ServiceDemoBoard &Board() { return *engine::GameObject::FindObjectsOfType<ServiceDemoBoard>().at(0); }
};

TEST_F(ServiceDemoTest, TheRewardedButtonPaysThroughTheDemoRootAndEveryCheckedEventStartsWithTheTestPair) {
    TestGame &screen = Open();
    // The capture starts after opening, so lines logged during loading cannot satisfy the checks.
    engine::LogCapture log;
    ASSERT_TRUE(Tap(screen.playRVButton));
    // A few frames let the scripted advert run to its close, which is when the reward callback is
    // counted.
    Frames(3);
    EXPECT_EQ(Ads().Count("show RV"), 1);
    EXPECT_EQ(screen.callbacks(), 1);
    EXPECT_TRUE(log.Contains(TestGame::kRewardedLine));
    const auto events = testsupport::TrackedEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "ad");
    // The test pair comes before the event's own id and type; the loop below checks the same for
    // whatever other events followed.
    EXPECT_EQ(events[0].pairs,
              (std::vector<std::pair<std::string, std::string>>{{"test", "test"}, {"id", "测试RV"}, {"type", "1"}}));
    for (const auto &e : events)
        EXPECT_EQ(e.pairs.at(0), (std::pair<std::string, std::string>{"test", "test"})) << e.name;
    EXPECT_TRUE(log.Contains("打点内容Key错误 test"));
    EXPECT_EQ(Board().callbackText->text(), std::string("Last callback: ") + TestGame::kRewardedLine + " (1 so far)");

    // A second press reuses the same callback and pays again.
    ASSERT_TRUE(Tap(screen.playRVButton));
    Frames(3);
    EXPECT_EQ(screen.callbacks(), 2);
}

TEST_F(ServiceDemoTest, TheBannerAndMediumRectangleButtonsShowAndHideThemAndTheBoardFollows) {
    TestGame &screen = Open();
    ServiceDemoBoard &board = Board();
    // A button, named through a pointer to member, and the state expected after tapping it.
    struct Press {
        engine::Ref<engine::Button> TestGame::*button;
        bool banner, mrec;
    };
    // The order shows that the two formats are independent: hiding the banner leaves the rectangle
    // up, and the rectangle can be shown again while the banner stays hidden.
    const Press presses[] = {
        {&TestGame::showBVButton, true, false},   {&TestGame::showMRecButton, true, true},
        {&TestGame::hideBVButton, false, true},   {&TestGame::hideMRecButton, false, false},
        {&TestGame::showMRecButton, false, true}, {&TestGame::hideMRecButton, false, false},
    };
    int step = 0;
    for (const Press &p : presses) {
        ASSERT_TRUE(Tap(screen.*p.button)) << step;
        EXPECT_EQ(Ads().bannerVisible, p.banner) << step;
        EXPECT_EQ(Ads().mrecVisible, p.mrec) << step;
        // The board must agree with the advert layer after each tap, not just at the end.
        EXPECT_EQ(board.bannerArea->activeSelf(), p.banner) << step;
        EXPECT_EQ(board.mrecArea->activeSelf(), p.mrec) << step;
        EXPECT_EQ(board.bannerText->text(), p.banner ? "Banner: shown" : "Banner: hidden") << step;
        ++step;
    }
    // Banners and rectangles pay nothing, so the callback count stays at zero.
    EXPECT_EQ(screen.callbacks(), 0);
    EXPECT_EQ(Ads().Count("show"), 0) << "no full-screen advert was asked for";
}

TEST_F(ServiceDemoTest, ASecondInterstitialWithinTheCooldownAnswersAtOnceWithTheSecondsLeft) {
    TestGame &screen = Open();
    ASSERT_TRUE(Tap(screen.playIVButton));
    Frames(3);
    ASSERT_EQ(screen.callbacks(), 1);
    EXPECT_EQ(screen.lastCallback(), TestGame::kInterstitialLine);
    TestSDK &root = *TestSDK::Instance;
    ASSERT_TRUE(root.ADMgr->isIVCD) << "the close started the cooldown";

    // The cooldown counts real seconds: slow game time changes nothing.
    engine::Time::SetTimeScale(0.1f);
    // 40 frames of 0.1 s are 4 real seconds but only 0.4 s of scaled game time. A cooldown run on
    // game time would have hardly moved and would fail the range check below.
    Frames(40, 0.1);
    testsupport::ClearTrackedEvents();
    engine::LogCapture log;
    ASSERT_TRUE(Tap(screen.playIVButton));
    // The callback still fires although no advert is shown, so a caller waiting for it is not left
    // hanging.
    EXPECT_EQ(screen.callbacks(), 2) << "the second press is answered at once";
    EXPECT_EQ(Ads().Count("show IV"), 1) << "no second interstitial";
    // Read once and reused, so the log, the board and the event are compared with the same number
    // of seconds.
    const int left = root.ADMgr->curTimes;
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 6);
    EXPECT_TRUE(log.Contains("插屏CD还剩下： " + std::to_string(left)));
    EXPECT_EQ(Board().cooldownText->text(), "Interstitial cooldown: " + std::to_string(left) + " s");
    EXPECT_EQ(Board().pressText->text(),
              "Last request: Interstitial: answered at once by the cooldown (" + std::to_string(left) + " s left)");
    const auto events = testsupport::TrackedEvents();
    // The refused request sends exactly one event, marked IV_InCold.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pairs, (std::vector<std::pair<std::string, std::string>>{
                                   {"test", "test"}, {"id", "测试IV"}, {"name", "IV_InCold"}, {"type", "1"}}));

    // Once the cooldown has run out, the next press shows an interstitial again.
    Frames(70, 0.1);
    // Normal speed is restored once the cooldown is over; it had at most 6 s left and 7 real
    // seconds have passed.
    engine::Time::SetTimeScale(1.f);
    EXPECT_FALSE(root.ADMgr->isIVCD);
    ASSERT_TRUE(Tap(screen.playIVButton));
    EXPECT_EQ(Ads().Count("show IV"), 2);
}

TEST_F(ServiceDemoTest, PressesBeforeTheAdvertLayerStartsDoNothing) {
    TestGame &screen = Open(/*ready=*/false);
    ASSERT_TRUE(TestSDK::Instance);
    ASSERT_FALSE(TestSDK::Instance->ADMgr->IsInit);
    // Called directly as well as by tapping, because only the direct call shows the false return
    // value.
    EXPECT_FALSE(screen.PlayRV());
    EXPECT_FALSE(screen.PlayIV());
    for (auto button :
         {&TestGame::playRVButton, &TestGame::playIVButton, &TestGame::showBVButton, &TestGame::showMRecButton})
        ASSERT_TRUE(Tap(screen.*button));
    Frames(5);
    EXPECT_EQ(screen.callbacks(), 0);
    // The call list must be completely empty, which also rules out requests queued or passed on
    // early.
    EXPECT_EQ(Ads().calls, std::vector<std::string>{}) << "nothing reached the advert SDK";
    EXPECT_TRUE(testsupport::TrackedEvents().empty());
    EXPECT_FALSE(TestSDK::Instance->ADMgr->isIVCD) << "a refused interstitial starts no cooldown";
    EXPECT_EQ(Board().layerText->text(), "Advert layer: starting...");
    // The text still names the interstitial although two other buttons were tapped after it:
    // banner and rectangle taps do not count as a last request.
    EXPECT_EQ(Board().pressText->text(), "Last request: Interstitial: refused, the advert layer has not started");

    // Without an attribution id the layer starts 10 s after the root; then the same button works.
    Frames(520);
    ASSERT_TRUE(TestSDK::Instance->ADMgr->IsInit);
    Frames(5);
    ASSERT_TRUE(Tap(screen.playRVButton));
    Frames(3);
    EXPECT_EQ(screen.callbacks(), 1);
}

// Whichever service root starts first keeps the process; the other must log a refusal and leave
// its Instance unset. Both orders are tried.
TEST_F(ServiceDemoTest, TheDemoRootAndTheGamesRootNeverRunInOneProcess) {
    for (const bool gameFirst : {true, false}) {
        SCOPED_TRACE(gameFirst ? "the game's root first" : "the demo root first");
        engine::LogCapture log;
        if (gameFirst) {
            engine::GameObject::Create("SDK").AddComponent<SDK>();
            engine::GameObject::Create("TestSDK").AddComponent<TestSDK>();
            EXPECT_TRUE(SDK::Instance);
            EXPECT_FALSE(TestSDK::Instance);
            EXPECT_TRUE(log.ContainsPart("TestSDK refused to start: the service root SDK already runs"));
        } else {
            engine::GameObject::Create("TestSDK").AddComponent<TestSDK>();
            // The demo root may even be gone: the advert and attribution SDKs stay wired to it for the process.
            engine::Object::Destroy(&TestSDK::Instance->gameObject());
            // Destruction takes effect during a frame, so one is stepped before the game's root is
            // tried.
            Frames(1);
            SDK &game = engine::GameObject::Create("SDK").AddComponent<SDK>();
            EXPECT_FALSE(SDK::Instance);
            EXPECT_FALSE(game.ADMgr) << "the refused root built no managers";
            EXPECT_TRUE(log.ContainsPart("SDK refused to start: the service root TestSDK already runs"));
        }
        // Creating a root does not yet initialise the advert SDK, so the refusal comes before
        // either side has touched it.
        EXPECT_EQ(Ads().Count("init"), 0);
        // A new process (Engine::Reset) may open either.
        engine::Engine::Reset();
        // The reset also discards what the fixture had set up, so the game and the scripted
        // services are started again for the next round.
        testsupport::BootGame();
        testsupport::ResetServices();
    }
    engine::GameObject::Create("TestSDK").AddComponent<TestSDK>();
    EXPECT_TRUE(TestSDK::Instance);
}

TEST_F(ServiceDemoTest, TheDemoButtonsDoNothingWithoutTheDemoRoot) {
    // The game's root takes the process first, so the one in the demo scene is refused when it
    // loads.
    engine::GameObject::Create("SDK").AddComponent<SDK>();
    // Opened with ready false, because without a demo root the adverts would never load and the
    // check in Open would fail.
    TestGame &screen = Open(/*ready=*/false);
    EXPECT_FALSE(TestSDK::Instance) << "the demo scene's root was refused";
    engine::LogCapture log;
    ASSERT_TRUE(Tap(screen.playRVButton));
    ASSERT_TRUE(Tap(screen.showBVButton));
    EXPECT_TRUE(log.ContainsPart("playRVButton does nothing: no demo service root"));
    // The taps reach the buttons, but neither a show nor a banner call may arrive at the advert
    // layer.
    EXPECT_EQ(Ads().Count("show"), 0);
    EXPECT_EQ(Ads().Count("banner"), 0);
    EXPECT_EQ(Board().layerText->text(), "Advert layer: not running (no demo root)");
}

} // namespace
} // namespace game::devtools
