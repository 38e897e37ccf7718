/*
 * Checks how links that open the running or starting game are logged, remembered in the save data
 * and reported as tracked events, and also covers the notification callbacks and two service
 * classes driven through hooks. Link tests prepare the plugin or the bridge first, then create the
 * receiver, step frames where the link comes through the plugin, and read the results from the
 * log, the save data and the tracked events. Much of that state is static and outlives a test, so
 * the fixture resets it around each one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Platform.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "game/foundation/save/SaveData.h"
#include "game/services/DeepLink.h"
#include "game/services/DormantServiceHooks.h"
#include "game/services/IsPackAOrPackB.h"
#include "game/services/NotifyManager.h"
#include "game/services/SDK.h"
#include "game/services/ZFBHelper.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Services.h"

namespace {

using game::DeepLink;
using game::SDK;

class DeepLinkTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        // Set before the base fixture starts, so whatever it reads from the data path comes from
        // this test's own folder.
        engine::Platform::SetPersistentDataPath(testsupport::ProcessDataDir("wildshot-deeplink"));
        GameFixture::SetUp();
        // A fresh save remembers no link, so the first one a test delivers counts as new.
        game::SaveData::SetInstance(game::SaveData{});
        testsupport::ClearTrackedEvents();
        engine::DeepLinkPlugin::Reset();
        ZK::DormantServiceHooks::Clear();
        // The pack choice is stored in these preferences and would otherwise carry over into the
        // next run.
        engine::PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        engine::DeepLinkPlugin::Reset();
        engine::AndroidBridge::Clear();
        ZK::DormantServiceHooks::Clear();
        // One test switches logging off, and this restores it even if that test stops early.
        engine::Debug::SetEnabled(true);
        GameFixture::TearDown();
    }

    // A launch: the service root (the links are reported through it) and the receiver.
    DeepLink &Receiver() {
        testsupport::StartServices();
        return engine::GameObject::Create("DeepLink").AddComponent<DeepLink>();
    }
    std::vector<std::string> Reported() const {
        // Counts only events whose single parameter is the link; a "deeplink" event without it, or
        // with more, is left out.
        std::vector<std::string> links;
        for (const testsupport::TrackedEvent &e : testsupport::TrackedEvents())
            if (e.name == "deeplink" && e.pairs.size() == 1 && e.pairs[0].first == "link")
                links.push_back(e.pairs[0].second);
        return links;
    }
};

TEST_F(DeepLinkTest, LaunchLinkArrivesAsReceiveURIAndIsReportedOncePerDistinctLink) {
    // Set before the receiver exists, as on a real launch, where the link is already waiting when
    // the game starts.
    engine::DeepLinkPlugin::SetLaunchLink("wildshot://a");
    engine::LogCapture log;
    Receiver();
    engine::Engine::StepFrames(3, 0.02);
    EXPECT_TRUE(log.Contains("收到DeepLink回调wildshot://a"));
    EXPECT_EQ(game::SaveData::Instance()->DeepLinkUri(), "wildshot://a");

    // The same link again, then B, then A: A is the remembered link only until B replaces it.
    for (const char *link : {"wildshot://a", "wildshot://b", "wildshot://a", ""})
        engine::DeepLinkPlugin::Deliver(link);
    engine::Engine::StepFrames(2, 0.02);
    // The launch reports a. Of the four deliveries, a is skipped as the remembered link, b and
    // then a are reported, and the empty one is ignored. It does not overwrite the remembered a
    // either.
    EXPECT_EQ(Reported(), (std::vector<std::string>{"wildshot://a", "wildshot://b", "wildshot://a"}));
    EXPECT_EQ(game::SaveData::Instance()->DeepLinkUri(), "wildshot://a");

    // A later launch opened with the remembered link reports nothing.
    testsupport::ClearTrackedEvents();
    // Stands for a restart: the objects go, but the test leaves the save data and the plugin's
    // launch link alone, so the same link meets its remembered copy.
    engine::Engine::Reset();
    Receiver();
    engine::Engine::StepFrames(3, 0.02);
    EXPECT_TRUE(Reported().empty());
}

TEST_F(DeepLinkTest, NoticeLeavesTheLogSwitchAsItWasAndLongLinksAreCapped) {
    DeepLink &receiver = Receiver();
    engine::LogCapture log;
    // The notice must reach the log even with logging off, and the switch must be off again
    // afterwards. The second call checks the same with logging on.
    engine::Debug::SetEnabled(false);
    receiver.ReceiveURI("wildshot://quiet");
    EXPECT_FALSE(engine::Debug::IsEnabled());
    engine::Debug::SetEnabled(true);
    EXPECT_TRUE(log.Contains("收到DeepLink回调wildshot://quiet"));
    receiver.ReceiveURI("wildshot://loud");
    EXPECT_TRUE(engine::Debug::IsEnabled());

    // Cut at the limit without splitting a character ("猎" is 3 bytes).
    std::string longLink = "wildshot://" + std::string(DeepLink::kMaxLinkBytes - 12, 'x') + "猎猎";
    receiver.ReceiveURI(longLink);
    const std::string stored = game::SaveData::Instance()->DeepLinkUri();
    EXPECT_LE(stored.size(), DeepLink::kMaxLinkBytes);
    // With a limit of N bytes, the prefix of 11 and N - 12 x's fill N - 1, and the two characters
    // bring the link to N + 5. A plain cut at N would keep one byte of the first character, so the
    // result has to end at N - 1.
    EXPECT_EQ(stored, longLink.substr(0, DeepLink::kMaxLinkBytes - 1));
    // Stops the test here on an empty list, since back() needs an element.
    ASSERT_FALSE(Reported().empty());
    // The report carries the shortened link, the same text as the save.
    EXPECT_EQ(Reported().back(), stored);
}

TEST_F(DeepLinkTest, WithoutThePluginNoLinkArrives) {
    // Takes away the bridge's handlers after the set-up, so the receiver's question for a link
    // finds nobody to answer. The log then has to name the call that failed.
    engine::AndroidBridge::Clear();
    engine::LogCapture log;
    Receiver();
    engine::Engine::StepFrames(3, 0.02);
    EXPECT_TRUE(Reported().empty());
    EXPECT_TRUE(log.ContainsPart("com.qor.deeplink.GetDeepLinkURI"));
}

TEST_F(DeepLinkTest, NotificationsRunEveryCallbackInOrder) {
    // The callback table is static. It is emptied again at the end because the lambdas refer to
    // this test's local list.
    game::NotifyManager::callbacks.clear();
    std::vector<std::string> calls;
    game::NotifyManager::RegisterNotification(
        "hit", [&](engine::Ref<engine::Object> o) { calls.push_back(o ? "first:" + o->name() : "first:none"); });
    game::NotifyManager::RegisterNotification("hit", [&](engine::Ref<engine::Object>) { calls.push_back("second"); });
    // A name nobody registered for must pass without effect.
    game::NotifyManager::SendNotification("miss");
    game::NotifyManager::SendNotification("hit");
    auto &target = engine::GameObject::Create("Deer");
    game::NotifyManager::SendNotification("hit", engine::Ref<engine::Object>(&target));
    // Each "hit" runs both callbacks in the order of registration: the first send carries no
    // object, the second carries the Deer.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:none", "second", "first:Deer", "second"}));
    game::NotifyManager::callbacks.clear();
}

TEST_F(DeepLinkTest, DormantServiceClasses) {
    // The root fills the hooks when it wakes; this test puts its own in their place.
    auto &root = engine::GameObject::Create("SDK").AddComponent<SDK>();
    std::vector<std::string> tracked;
    // The hooks capture locals of this test by reference; TearDown clears them before another test
    // can call them.
    ZK::DormantServiceHooks::Track = [&](const std::string &e) { tracked.push_back(e); };
    std::string switchText;
    std::function<void(bool)> press;
    ZK::DormantServiceHooks::RegisterDebugSwitch = [&](const std::string &text, std::function<bool()>,
                                                       std::function<void(bool)> onPress) {
        switchText = text;
        // Kept so the test can press the debug switch itself later on.
        press = std::move(onPress);
    };
    engine::LogCapture log;
    // The hooks have to be in place before this object is created and the frames run, or its
    // switch would be registered elsewhere.
    ZK::IsPackAOrPackB ab(root);
    engine::Engine::StepFrames(5, 0.02);
    EXPECT_EQ(switchText, "当前A/B状态");
    EXPECT_FALSE(ab.GetIsRequerOver()) << "the inert switch never finishes";
    ab.SetPackB();
    ab.SetPackB();
    // Two calls give one event: choosing pack B again is not tracked a second time.
    EXPECT_EQ(tracked, (std::vector<std::string>{"packb"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsPackAOrPackB_IsPackB"), 1);
    ab.SetRequreOver();
    EXPECT_TRUE(ab.GetIsPackB());
    EXPECT_TRUE(log.Contains("A/BPack请求完成是B"));
    // Pressing the switch with false leaves pack B, and the static query sees the change.
    press(false);
    EXPECT_FALSE(ZK::IsPackAOrPackB::IsPackB());

    // The social starter tracks "deeplink" once the deferred app-link data answers.
    tracked.clear();
    std::function<void()> answer;
    // Answers at once, so creating the helper already leads on to the app-link request, whose
    // callback is held back in answer.
    ZK::DormantServiceHooks::SocialInit = [](std::function<void()> ready) { ready(); };
    ZK::DormantServiceHooks::SocialFetchDeferredAppLink = [&](std::function<void()> a) { answer = a; };
    ZK::ZFBHelper helper;
    // Starting up alone tracks nothing; the event comes only when the held callback is run.
    EXPECT_TRUE(tracked.empty());
    answer();
    EXPECT_EQ(tracked, (std::vector<std::string>{"deeplink"}));
}

} // namespace
