// What the service root connects when it wakes: the cross-promotion cache's advertising id and consent, and the
// hooks of the dormant service classes (tracking, the debug menu, the configuration texts, the social network).
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/files/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/IsPackAOrPackB.h"
#include "game/services/ZDebug.h"
#include "game/services/ZDebugView.h"
#include "game/services/ZFBHelper.h"
#include "game/services/cross/CrossDownManager.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace {

using servicestest::ServicesTest;

class ServiceHooksTest : public ServicesTest {};

TEST_F(ServiceHooksTest, CrossPromotionAsksTheTrackingLayerForTheAdvertisingIdAndSendsItOnlyWithConsent) {
    testsupport::StartServices();
    // The advertising id comes from the attribution service's thread and joins through the main-thread queue.
    Attribution().WaitForAnswers();
    Frames(1);
    auto &cross = engine::GameObject::Create("CrossDownManager").AddComponent<game::CrossDownManager>();
    Frames(1); // the cache's first advertising-id poll
    EXPECT_EQ(cross.adid, "standin-gaid-0001");

    struct Case {
        bool tracking;
        int consent; // the consent prompt's saved answer
        const char *ifa;
    };
    for (const Case c :
         {Case{true, 1, "standin-gaid-0001"}, Case{true, 0, ""}, Case{true, -1, ""}, Case{false, 1, ""}}) {
        SCOPED_TRACE(std::to_string(c.tracking) + " " + std::to_string(c.consent));
        Attribution().adTrackingEnabled = c.tracking;
        save->AllowUserConsent = c.consent;
        cross.adid = cross.GetAdID();
        EXPECT_EQ(cross.IfaValue(), c.ifa);
    }
}

TEST_F(ServiceHooksTest, DormantClassesReachTheDebugMenuTheConfigurationTheSocialStandInAndTracking) {
    game::SDK &root = testsupport::StartServices();

    ZK::IsPackAOrPackB ab(root);
    EXPECT_EQ(ZK::IsPackAOrPackB::BIName(), "wildshot");
    EXPECT_EQ(ZK::IsPackAOrPackB::MoneyAttribute(), "https://config.wildshot.invalid/money?adid={0}");
    EXPECT_EQ(ZK::IsPackAOrPackB::AdjustAttribute(), "https://config.wildshot.invalid/attribution?adid={0}");
    ZK::ZDebugView *view = ZK::ZDebug::View();
    ASSERT_NE(view, nullptr);
    view->OnClickDebug();
    const auto label = [&] {
        const auto &b = view->EntryButtons().back();
        return b.button->transform().GetChild(0).gameObject().GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(label(), "当前A/B状态:False");
    view->EntryButtons().back().button->onClick.Invoke();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ZK::IsPackAOrPackB::kPreference), 1);
    EXPECT_EQ(label(), "当前A/B状态:True");

    engine::LogCapture log;
    ZK::ZFBHelper social;
    EXPECT_EQ(game::ScriptedSocial::Get().calls, (std::vector<std::string>{"init", "fetch deferred app link"}));
    EXPECT_TRUE(log.ContainsPart("Social SDK stand-in"));
    const auto events = testsupport::GameEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "deeplink");
    EXPECT_TRUE(events[0].pairs.empty());

    // The hooks outlive the root; once it is gone they track nothing.
    engine::Object::DestroyImmediate(&root.gameObject());
    testsupport::ClearTrackedEvents();
    ZK::ZFBHelper late;
    EXPECT_TRUE(testsupport::TrackedEvents().empty());
}

} // namespace
