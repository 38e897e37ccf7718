#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/platform/threads/MainThreadQueue.h"
#include "game/services/ZTracking.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace {

using servicestest::ServicesTest;
using ZK::ZFatId;
using ZK::ZIdEnum;

// A tracking manager whose every checked event starts with a pair of its own.
class GlobalPairs : public ZK::ZTrackingMgrEx {
  public:
    // "test" is not a known key of the events sent below, so this pair is itself reported on each
    // checked event.
    std::optional<ZK::EventPairs> OnTrackingGlobalParams() override { return ZK::EventPairs{{"test", "test"}}; }
};

struct Root : ZK::ZSDKBehaviour {
    const char *TypeName() const override { return "Root"; }
};

class TrackingTest : public ServicesTest {
  protected:
    // Without a manager passed in, the builder's slot stays null and the root still ends up with
    // an EventMgr of its own. The builder lives only as long as this call.
    Root &MakeRoot(std::unique_ptr<ZK::ZTrackingMgrEx> tracking = nullptr) {
        auto &root = engine::GameObject::Create("Root").AddComponent<Root>();
        ZK::ZSDKBehaviour::ZSdkBuilder builder;
        builder.eventMgr = std::move(tracking);
        root.Init(&builder);
        testsupport::ClearTrackedEvents();
        return root;
    }
};

TEST_F(TrackingTest, CheckedEventsGetTheGlobalPairsFirstAndUnknownKeysAreReportedYetSent) {
    Root &root = MakeRoot(std::make_unique<GlobalPairs>());
    engine::LogCapture log;
    root.EventMgr->TrackOpen();
    root.EventMgr->TrackEvent("stage_start", {{"id", "3"}, {"level", "x"}});
    root.EventMgr->TrackEvent("no_such_event", {{"id", "1"}});
    const auto events = testsupport::TrackedEvents();
    ASSERT_EQ(events.size(), 2u) << "the unknown name is dropped";
    EXPECT_EQ(events[0].name, "open");
    EXPECT_TRUE(events[0].pairs.empty()) << "open goes without global pairs or checks";
    EXPECT_EQ(events[1].pairs, (ZK::EventPairs{{"test", "test"}, {"id", "3"}, {"level", "x"}}));
    // The first two errors come from stage_start, whose "id" is known while "test" and "level" are
    // not. For the unknown event the global pair is checked before the name is looked up, so its
    // "test" error comes ahead of the one for the name.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"打点内容Key错误 test", "打点内容Key错误 level", "打点内容Key错误 test",
                                        "TrackEvent 错误的key: no_such_event"}));
}

TEST_F(TrackingTest, TheAdvertEventsCarryTheirPairsInOrder) {
    Root &root = MakeRoot();
    using State = ZK::ZTrackingMgrEx::AdState;
    root.EventMgr->TrackAdEvent(false, false, "IV");
    root.EventMgr->TrackAdTrackingEvent(State::IV_InCold, "IV", true);
    root.EventMgr->TrackStageEnd("4", "95", 1, 3);
    // The flags are written as 0 and 1, and the advert state goes out under its enumerator's name.
    EXPECT_EQ(AdvertTrail(), (std::vector<std::string>{"noads id=IV type=0", "ad_analysis id=IV name=IV_InCold type=1",
                                                       "stage_end id=4 time=95 result=1 reason=3"}));
}

TEST_F(TrackingTest, AFirstLaunchHasThePlatformIdsAtOnceAndTheServicesIdWhenItArrives) {
    // Set before MakeRoot so that the service's id is still missing when the first report is made.
    Attribution().deviceIdDelay = 1.5;
    Root &root = MakeRoot();
    std::vector<ZFatId> reports;
    root.AttrMgr->OnDeviceIdChange([&](const ZFatId &ids) { reports.push_back(ids); });
    const std::string device = engine::SystemInfo::deviceUniqueIdentifier();
    ASSERT_EQ(reports.size(), 1u) << "registration reports at once";
    EXPECT_EQ(reports[0].GetId(ZIdEnum::DEVICEID), device);
    EXPECT_EQ(reports[0].GetId(ZIdEnum::ANDROIDID), device);
    EXPECT_FALSE(reports[0].HasId(ZIdEnum::USERID));
    // The advertising id comes from the service's thread and joins through the main-thread queue.
    Attribution().WaitForAnswers();
    // Waiting only makes sure the service has answered; it takes a frame to run the queue and
    // bring the id into the set.
    Frames(1);
    EXPECT_EQ(root.AttrMgr->DeviceId.GetId(ZIdEnum::GAID), "standin-gaid-0001");
    // 25 frames of 0.1 s, which covers the 1.5 s delay with a second to spare.
    Seconds(2.5);
    EXPECT_EQ(reports.back().GetId(ZIdEnum::USERID), "standin-adid-0001");
    // The advertising id was there before the delayed user id, yet it is written after it: the
    // order in the JSON does not follow arrival.
    EXPECT_EQ(engine::PlayerPrefs::GetString("PLAYERPREFS_DEVICEID"),
              R"({"deviceid":")" + device + R"(","androidid":")" + device +
                  R"(","userid":"standin-adid-0001","gaid":"standin-gaid-0001"})");
    EXPECT_EQ(root.AttrMgr->AttrData->network, "Organic");
    EXPECT_EQ(engine::PlayerPrefs::GetString("PLAYERPREFS_ATTR"), R"({"network":"Organic"})");
}

TEST_F(TrackingTest, AStoredSetIsLoadedFirstAndANewServiceIdReplacesItsUserId) {
    engine::PlayerPrefs::SetString("PLAYERPREFS_DEVICEID", R"({"userid":"old-adid","idfa":"","extra":"x"})");
    Attribution().deviceId = "new-adid";
    // With no delay the new id is already in the set when MakeRoot returns, so no frame is stepped
    // here.
    Attribution().deviceIdDelay = 0;
    Root &root = MakeRoot();
    EXPECT_EQ(root.AttrMgr->DeviceId.GetId(ZIdEnum::USERID), "new-adid");
    EXPECT_FALSE(root.AttrMgr->DeviceId.HasId(ZIdEnum::IDFA)) << "empty ids never enter the set";
    // The stored text was rewritten too, so the next launch would load the new id.
    EXPECT_NE(engine::PlayerPrefs::GetString("PLAYERPREFS_DEVICEID").find("new-adid"), std::string::npos);
}

TEST_F(TrackingTest, MergingTheSameSetChangesNothingAndThePreferredIdIsTheHighestKind) {
    ZFatId a;
    // UpdateId returns the set, so calls can be chained. The empty GAID is ignored, which is why
    // it is absent from the JSON below.
    a.UpdateId(ZIdEnum::DEVICEID, "d").UpdateId(ZIdEnum::USERID, "u").UpdateId(ZIdEnum::GAID, "");
    ZFatId same = a;
    EXPECT_FALSE(a.Merge(same));
    ZFatId other;
    other.UpdateId(ZIdEnum::USERID, "u2");
    // Merge tells whether anything changed. It replaces ids of the same kind and keeps those the
    // other set lacks: "u" becomes "u2" while "d" stays.
    EXPECT_TRUE(a.Merge(other));
    EXPECT_EQ(a.GetPerferId()->ID, "u2");
    EXPECT_EQ(a.GetPerferId()->Name, "userid");
    EXPECT_EQ(a.ToJson(), R"({"deviceid":"d","userid":"u2"})");
    ZFatId back;
    back.UpdateFromJson(a.ToJson());
    EXPECT_EQ(back, a);
    engine::LogCapture log;
    // Unreadable text costs one logged error and leaves the ids as they were.
    back.UpdateFromJson("not json");
    EXPECT_EQ(back, a);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(TrackingTest, TheStorePageIsThisApplicationsPage) {
    // The list of opened addresses outlives a single test, so it is emptied before the call.
    engine::UrlOpener::ClearOpenedUrls();
    ZK::ZHelper::Apprais();
    EXPECT_EQ(engine::UrlOpener::OpenedUrls(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=" +
                                        engine::Application::identifier()}));
}

} // namespace
