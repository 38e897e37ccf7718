/*
 * Follows the service root from waking to paying out rewards. The advert layer starts when a
 * device id is known, either from storage or from the attribution service, and otherwise after a
 * ten-second fallback. Once it runs, a show request takes its reward code from the fake stage, and
 * the reward is sent out through the event centre and, for some codes, reported to tracking. The
 * tests set stored ids, answer delays and consent before creating the root, because waking already
 * acts on them.
 */
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "game/foundation/core/EventCenter.h"
#include "game/services/LogServerManager.h"
#include "game/services/SDK.h"
#include "game/services/StageFacts.h"
#include "game/services/ZDebug.h"
#include "game/services/ZDebugView.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace {

using game::SDK;
using servicestest::ServicesTest;

class ServiceRootTest : public ServicesTest {
  protected:
    // Its code field selects the reward a request stands for, so tests set it before calling
    // ShowRV.
    servicestest::FakeStage *fake = nullptr;
    void SetUp() override {
        ServicesTest::SetUp();
        // Listeners are held outside the fixture, and those in these tests capture local variables
        // by reference. Clearing before and after each test keeps a later broadcast from reaching
        // a dead one.
        game::EventCenter::ClearForTests();
        fake = &servicestest::FakeStage::Make();
    }
    void TearDown() override {
        game::EventCenter::ClearForTests();
        ServicesTest::TearDown();
    }
    // Runs no frames itself, so a test can look at the state straight after waking.
    static SDK &MakeRoot() { return engine::GameObject::Create("SDK").AddComponent<SDK>(); }
};

TEST_F(ServiceRootTest, AStoredDeviceIdStartsTheAdvertLayerInsideStartUpBeforeOpenIsTracked) {
    // Stored before the root is made, since the root reads it while waking; its userid is what the
    // mediation SDK receives below.
    engine::PlayerPrefs::SetString("PLAYERPREFS_DEVICEID", R"({"deviceid":"old","userid":"stored-adid"})");
    save->AllowUserConsent = 1;
    // A negative delay means the attribution service gives no answer, which leaves the stored id
    // as the one source.
    Attribution().deviceIdDelay = -1; // the service itself never answers
    SDK &root = MakeRoot();
    EXPECT_EQ(SDK::Instance.Get(), &root);
    EXPECT_TRUE(root.ADMgr->IsInit);
    EXPECT_EQ(Ads().userId, "stored-adid");
    EXPECT_EQ(Names(), (std::vector<std::string>{"open"})) << "open is tracked after the layer started";
    // Runs past the ten-second fallback, which would show up as a second init if it did not check
    // that the layer has started.
    Seconds(11);
    EXPECT_EQ(Ads().Count("init"), 1) << "the fallback finds the layer started";
    EXPECT_TRUE(Ads().IsRewardedReady("rv-unit-0001"));
    EXPECT_TRUE(Ads().IsInterstitialReady("iv-unit-0001"));
}

TEST_F(ServiceRootTest, WithoutAnyIdentifierTheAdvertLayerStartsTenSecondsLaterWithoutAUserId) {
    Attribution().deviceIdDelay = -1;
    SDK &root = MakeRoot();
    EXPECT_FALSE(root.ADMgr->IsInit);
    SDK::ShowRV(); // refused: nothing shown, nothing tracked, nothing retried
    EXPECT_EQ(Ads().Count("show"), 0);
    // 9.8 s is short of the fallback and the further 0.4 s takes it to 10.2 s.
    Seconds(9.8);
    EXPECT_FALSE(root.ADMgr->IsInit);
    Seconds(0.4);
    EXPECT_TRUE(root.ADMgr->IsInit);
    EXPECT_EQ(Ads().Count("init"), 1);
    EXPECT_EQ(Ads().Count("user id"), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"open"}));
}

TEST_F(ServiceRootTest, TheServicesDeviceIdArrivingByThePollStartsTheLayerAndIsStored) {
    Attribution().deviceIdDelay = 2.5;
    SDK &root = MakeRoot();
    EXPECT_FALSE(root.ADMgr->IsInit);
    // The answer is due at 2.5 s, so at 2.2 s nothing can have started. By 3.2 s a poll has run
    // after the answer came.
    Seconds(2.2);
    EXPECT_FALSE(root.ADMgr->IsInit);
    Seconds(1.0); // the next once-a-second poll finds it
    EXPECT_TRUE(root.ADMgr->IsInit);
    EXPECT_EQ(root.AttrMgr->DeviceId.GetId(ZK::ZIdEnum::USERID), "standin-adid-0001");
    EXPECT_NE(engine::PlayerPrefs::GetString("PLAYERPREFS_DEVICEID").find("\"userid\":\"standin-adid-0001\""),
              std::string::npos);
    EXPECT_EQ(Ads().Count("user id"), 0) << "no consent yet: the id stays away from the mediation SDK";
    EXPECT_NE(ZK::ZDebug::View(), nullptr) << "a development build shows the debug menu";
}

TEST_F(ServiceRootTest, RewardDispatchBroadcastsCodesOneToTwelveAndReportsTheLabelledOnes) {
    testsupport::StartServices();
    // Indexed by reward code, from 0 to 14; an empty label means no tracking report. Codes 10 to
    // 12 are broadcast without a report, code 13 is reported without a broadcast, and 0 and 14 do
    // neither.
    const std::vector<std::string> labels{"",         "关卡双倍", "关卡复活", "刷新奖杯", "免费武器",
                                          "在线收益", "商城金钱", "试用武器", "新手武器", "幸运转盘",
                                          "",         "",         "",         "获取金钱", ""};
    std::vector<int> heard;
    // Code 13 gets a listener as well, so its absence from the heard list shows that it is not
    // broadcast, not merely that nobody listened.
    for (int code = 1; code <= 13; ++code)
        game::EventCenter::AddListener(
            static_cast<game::EventTypeEnum>(code),
            game::MakeCallBack<>(this, "code" + std::to_string(code), [&heard, code] { heard.push_back(code); }));
    for (int code = 0; code <= 14; ++code) {
        SCOPED_TRACE(code);
        heard.clear();
        testsupport::ClearTrackedEvents();
        fake->code = code;
        engine::LogCapture log;
        SDK::ShowRV();
        Frames(3);
        // Both log lines are expected for every code in the loop, even for those that pay nothing.
        EXPECT_TRUE(log.Contains("获取广告奖励"));
        EXPECT_TRUE(log.Contains("播放完激励广告"));
        EXPECT_EQ(heard, code >= 1 && code <= 12 ? std::vector<int>{code} : std::vector<int>{});
        const auto events = testsupport::GameEvents();
        if (labels[static_cast<size_t>(code)].empty()) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, "ad");
            EXPECT_EQ(events[0].pairs,
                      (game::LogServerManager::Pairs{{"id", labels[static_cast<size_t>(code)]}, {"type", "1"}}));
        }
        Frames(3); // the unit loads again
    }
}

TEST_F(ServiceRootTest, TheLaterOfTwoRequestsIsTheCodeThatIsPaid) {
    testsupport::StartServices();
    int revived = 0, lucky = 0;
    game::EventCenter::AddListener(game::EventTypeEnum::ADRevive,
                                   game::MakeCallBack<>(this, "revive", [&] { ++revived; }));
    game::EventCenter::AddListener(game::EventTypeEnum::AdLuckyWheel,
                                   game::MakeCallBack<>(this, "lucky", [&] { ++lucky; }));
    // Holds the advert on screen until Finish is called, which leaves room for a second request in
    // between.
    Ads().outcome = game::ScriptedAdvert::Outcome::Hold;
    fake->code = 9;
    SDK::ShowRV();
    Frames(2);
    fake->code = 10; // a second request while the first is on screen is refused, then the code changes
    SDK::ShowRV();
    // The code is read when the reward arrives, not when the advert was requested. The stage has
    // gone from 9 to 10 by then, so the revive listener is called and the lucky wheel's is not.
    ASSERT_TRUE(Ads().Finish(true));
    EXPECT_EQ(revived, 1);
    EXPECT_EQ(lucky, 0);
}

TEST_F(ServiceRootTest, TheRewardedPassFlagPaysAtOnceWithoutAnAdvert) {
    testsupport::StartServices();
    // Set after the services have started, so the flag has to be read at the time of the request.
    engine::PlayerPrefs::SetInt("ZSDKAd_IsRVPass", 1);
    int paid = 0;
    game::EventCenter::AddListener(game::EventTypeEnum::AdFreeMoney, game::MakeCallBack<>(this, "m", [&] { ++paid; }));
    fake->code = 6;
    SDK::ShowRV();
    // Code 6 is the free-money reward. It has arrived without a frame being run, so the pass pays
    // inside ShowRV itself.
    EXPECT_EQ(paid, 1);
    engine::LogCapture log;
    SDK::ShowIV();
    // These progress messages are logged at error level, so reading that level is enough to see
    // that the interstitial request began and finished, although no advert was shown.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"播放插屏广告", "播放完插屏广告"}));
    EXPECT_EQ(Ads().Count("show"), 0);
    EXPECT_EQ(testsupport::GameEvents().size(), 1u) << "only the reward's own report";
}

TEST_F(ServiceRootTest, BannerAndMediumRectangleGoThroughTheMediationSdk) {
    testsupport::StartServices();
    SDK::ShowBanner();
    EXPECT_TRUE(Ads().bannerVisible);
    SDK::HideBanner();
    EXPECT_FALSE(Ads().bannerVisible);
    SDK::ShowMRec();
    EXPECT_TRUE(Ads().mrecVisible);
    SDK::HideMRec();
    EXPECT_FALSE(Ads().mrecVisible);
    // The two loads are the rewarded unit and the interstitial, requested at start-up.
    EXPECT_EQ(Ads().Count("load"), 2) << "banner and rectangle are never loaded";
}

TEST_F(ServiceRootTest, AnEmptyBuilderOrNoneGivesTheDefaultManagers) {
    Attribution().deviceIdDelay = -1;
    for (bool none : {false, true}) {
        engine::GameObject &go = engine::GameObject::Create("Root");
        auto &root = go.AddComponent<ZK::ZSDKBehaviour>();
        ZK::ZSDKBehaviour::ZSdkBuilder builder;
        // Passing no builder and passing one with nothing set must both end with all three
        // managers created. The silent attribution service keeps the advert layer from starting on
        // its own.
        root.Init(none ? nullptr : &builder);
        EXPECT_TRUE(root.ADMgr && root.EventMgr && root.AttrMgr);
        EXPECT_FALSE(root.ADMgr->IsInit);
    }
}

} // namespace
