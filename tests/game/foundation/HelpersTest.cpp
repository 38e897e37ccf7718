/*
 * Checks the small helpers for walking and editing transforms, counting down timers and summing up
 * lists of flags. The tree tests share one hierarchy built in SetUp, in which root holds A with A1
 * and A2, and B with B1, so that depth-first and breadth-first orders differ. The timer test hangs
 * its system on the same root and drives it with real frames under a changed time scale.
 */
#include <string>
#include <vector>

#include "FoundationTestSupport.h"
#include "engine/core/Debug.h"
#include "game/foundation/core/TimerSystem.h"
#include "game/foundation/util/SceneNodeHelper.h"
#include "game/foundation/util/TransformExtensions.h"
#include "game/foundation/util/Utils.h"

namespace game {
namespace {

class HelpersTest : public testing::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        root = &engine::GameObject::Create("root");
        auto &a = engine::GameObject::Create("A", &root->transform());
        engine::GameObject::Create("A1", &a.transform());
        engine::GameObject::Create("A2", &a.transform());
        auto &b = engine::GameObject::Create("B", &root->transform());
        engine::GameObject::Create("B1", &b.transform());
    }
    engine::GameObject *root = nullptr;
};

TEST_F(HelpersTest, BreadthAndDepthFirstVisitInTheirOrders) {
    std::vector<std::string> seen;
    // Returning null for each node keeps the walk going, so the recorded names show the full order
    // and the visit itself ends with null.
    auto record = [&](engine::Transform &t, std::string_view) -> engine::Transform * {
        seen.push_back(t.gameObject().name());
        return nullptr;
    };
    EXPECT_EQ(TransformExtensions::DFSVisit(root->transform(), record, ""), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "A", "A1", "A2", "B", "B1"}));
    seen.clear();
    TransformExtensions::BFSVisit(root->transform(), record, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "A", "B", "A1", "A2", "B1"}));
}

TEST_F(HelpersTest, SearchesFindTagsNamesAndReportMisses) {
    root->SetTag("Enemy");
    // The start node counts as a candidate itself, not just its descendants.
    EXPECT_EQ(TransformExtensions::FindChild_ByTag(root->transform(), "Enemy"), &root->transform());
    EXPECT_EQ(TransformExtensions::GetChildByName(root->transform(), "B1", false, false)->gameObject().name(), "B1");

    engine::LogCapture log;
    EXPECT_EQ(TransformExtensions::FindComponent_BFS<engine::Transform>(root->transform(), "C"), nullptr);
    EXPECT_TRUE(log.Contains("cann't find child transform C in root"));
    EXPECT_NE(TransformExtensions::FindComponent_DFS<engine::Transform>(root->transform(), "A2"), nullptr);
    // The path does lead to a node here, but the component is absent, which is reported with a
    // different message than a missing child.
    EXPECT_EQ(TransformExtensions::FindComponent<TimerSystem>(root->transform(), "A/A1"), nullptr);
    EXPECT_TRUE(log.Contains("Component is null, type = TimerSystem"));
    EXPECT_NE(PWFrameWork::SceneNodeHelper::FindTheChildNode(*root, "B1"), nullptr);
}

TEST_F(HelpersTest, InitTransformLocalPutsANodeAtItsParentsOrigin) {
    engine::Transform &a1 = *root->transform().Find("A/A1");
    a1.SetLocalPosition({3, 4, 5});
    a1.SetLocalScale({2, 2, 2});
    a1.SetLocalEulerAngles({10, 20, 30});
    TransformExtensions::InitTransformLocal(a1);
    EXPECT_FLOAT_EQ(a1.localPosition().x, 0.f);
    EXPECT_FLOAT_EQ(a1.localScale().y, 1.f);
    EXPECT_NEAR(a1.localEulerAngles().z, 0.f, 1e-4);

    root->transform().SetPosition({1, 1, 1});
    // With root at (1,1,1) and A at its origin, a1 starts at world (1,1,1). World y becomes 7 and
    // local x becomes 2, while z must stay at 1, since each setter touches one axis.
    TransformExtensions::SetPositionY(a1, 7);
    TransformExtensions::SetLocalPositionX(a1, 2);
    EXPECT_FLOAT_EQ(a1.position().y, 7.f);
    EXPECT_FLOAT_EQ(a1.localPosition().x, 2.f);
    EXPECT_FLOAT_EQ(a1.position().z, 1.f);
}

TEST_F(HelpersTest, TimersCountDownInScaledFixedSteps) {
    auto &timers = root->AddComponent<TimerSystem>();
    EXPECT_EQ(TimerSystem::Instance(), &timers);
    int fired = 0;
    // The action adds the timer's data, so a second firing would show as 10. The data must be
    // stored as an int, or any_cast throws.
    auto action = std::make_shared<std::function<void(const std::any &)>>(
        [&](const std::any &data) { fired += std::any_cast<int>(data); });
    timers.AddTimer(action, 1.f, 5);
    timers.AddTimer(nullptr, 0.5f);
    engine::Time::SetTimeScale(0.5f);
    // At scale 0.5 this is 0.95 game seconds, just short of the 1 s timer; the next 0.2 bring it
    // to 1.05.
    RunRealSeconds(1.9);
    EXPECT_EQ(fired, 0);
    RunRealSeconds(0.2);
    EXPECT_EQ(fired, 5);
    ASSERT_EQ(timers.timers().size(), 1u); // the timer without an action stays
}

TEST_F(HelpersTest, BoolLists) {
    // An empty list counts as all true.
    EXPECT_TRUE(Utils::BoolListAllTrue({}));
    EXPECT_FALSE(Utils::BoolListAllTrue({true, false}));
    EXPECT_EQ(Utils::BoolListTrueCount({true, false, true}), 2);
}

} // namespace
} // namespace game
