/*
 * Walks NavMeshAgent components over a flat mesh with a box in it and checks that agent, object
 * transform and active mesh stay in step. The fixture builds one mesh for the whole suite and
 * makes it active before each test body, so an agent created there can be placed at once. Tests
 * then change a transform, a parent, a setting or the mesh, advance time with Engine::StepFrame,
 * and compare the object with the agent's simulated position. Changes to the active mesh are
 * checked after a step.
 */
#include <cmath>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "NavTestWorld.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 0.02;

// Length on the ground plane; y is dropped so a small height offset from the mesh does not count
// as distance.
float Flat(const Vector3 &v) { return std::sqrt(v.x * v.x + v.z * v.z); }

class NavMeshAgentTest : public testsupport::EngineFixture {
  protected:
    static void SetUpTestSuite() { mesh_ = navtest::BuildPlaneWithBox(); }
    static void TearDownTestSuite() { mesh_.reset(); }
    // Activates the shared mesh again for each test, because one test swaps the active mesh for
    // another.
    void SetUp() override {
        EngineFixture::SetUp();
        NavMesh::SetActive(mesh_);
    }
    // The position is set before the component is added, so the agent is placed from `at` and not
    // from where a new object starts.
    static NavMeshAgent &MakeAgent(const Vector3 &at) {
        GameObject &go = GameObject::Create("deer");
        go.transform().SetPosition(at);
        return go.AddComponent<NavMeshAgent>();
    }
    static std::shared_ptr<NavMesh> mesh_;
};
std::shared_ptr<NavMesh> NavMeshAgentTest::mesh_;

TEST_F(NavMeshAgentTest, WalksItsObjectAroundTheBoxAndTurnsIt) {
    NavMeshAgent &agent = MakeAgent({0, 0.3f, -6});
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.15f); // placed on the ground
    agent.SetSpeed(3.0f);
    agent.SetAcceleration(1000.0f);
    agent.SetAngularSpeed(1000.0f);
    agent.SetStoppingDistance(2.0f);
    ASSERT_TRUE(agent.SetDestination({0, 0, 6}));

    int frames = 0;
    // The negated less-than also keeps looping if the distance is NaN, where >= would end the loop
    // early. The frame cap stops an agent that never arrives.
    while (!(agent.remainingDistance() < agent.stoppingDistance()) && frames < 1000) {
        Engine::StepFrame(kFrame);
        ++frames;
        ASSERT_FALSE(navtest::InsideBox(agent.transform().position(), 0.0f));
    }
    // 300 steps of 0.02 are 6 units of time, or 18 units of way at speed 3. The straight line is
    // 12, which leaves room for the detour round the box.
    EXPECT_LT(frames, 300);
    EXPECT_EQ(agent.transform().position(), agent.nextPosition());
    EXPECT_LT(Flat(agent.transform().position() - Vector3(0, 0, 6)), 2.0f);
    // The last leg heads toward +z: the object faces about bearing 0.
    const Vector3 forward = agent.transform().rotation() * Vector3(0, 0, 1);
    // A z above 0.9 allows about 26 degrees either side of +z.
    EXPECT_GT(forward.z, 0.9f);
}

TEST_F(NavMeshAgentTest, DisabledAgentRefusesPathsAndReplacesOnEnable) {
    NavMeshAgent &agent = MakeAgent({-6, 0, -6});
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    {
        // The capture ends with this block, so the later refused destination is not part of the
        // count.
        LogCapture log;
        EXPECT_FALSE(agent.SetDestination({6, 0, -6}));
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    // Game code moves the object while the agent is off; enabling places the agent there.
    agent.transform().SetPosition({5, 0, 5});
    agent.SetEnabled(true);
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.nextPosition().x, 5.0f, 1e-3f);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.SetDestination({2000, 2000, 2000}));
}

TEST_F(NavMeshAgentTest, ObjectMovedByGameCodeKeepsItsDestination) {
    NavMeshAgent &agent = MakeAgent({-6, 0, -6});
    ASSERT_TRUE(agent.SetDestination({6, 0, -6}));
    Engine::StepFrames(10, kFrame);
    agent.transform().SetPosition({-6, 0, 6});
    Engine::StepFrame(kFrame);
    // The tolerance leaves room for the walking done in the one step after the move.
    EXPECT_NEAR(agent.transform().position().z, 6.0f, 0.2f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.destination().x, 6.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, UnderAParentTheObjectStandsWhereTheAgentIsWhateverTheParentDoes) {
    GameObject &herd = GameObject::Create("herd");
    GameObject &other = GameObject::Create("other herd");
    // Offset, turn and half scale together make the conversion from world to parent space matter
    // in every part.
    other.transform().SetPositionAndRotation({1, 0, 2}, glm::angleAxis(glm::radians(-70.0f), Vector3(0, 1, 0)));
    other.transform().SetLocalScale(Vector3(0.5f));
    NavMeshAgent &agent = MakeAgent({-6, 0, -6});
    agent.SetBaseOffset(0.25f);
    agent.transform().SetParent(&herd.transform());
    ASSERT_TRUE(agent.SetDestination({6, 0, 6}));
    Transform &deer = agent.transform();
    const Vector3 lift(0, 0.25f, 0);
    struct Change {
        const char *what;
        std::function<void()> apply;
    };
    // The changes add up: "back to the first" returns to a herd already moved, turned and doubled
    // in size. A second run moves and turns it further, while the scale stays 2.
    const Change changes[] = {
        {"walking", [] {}},
        {"the parent moves",
         [&] {
             herd.transform().Translate({0.5f, 0, 0});
         }},
        {"the parent turns",
         [&] {
             herd.transform().Rotate({0, 30, 0});
         }},
        {"the parent grows", [&] { herd.transform().SetLocalScale(Vector3(2.0f)); }},
        {"another parent", [&] { deer.SetParent(&other.transform()); }},
        {"back to the first", [&] { deer.SetParent(&herd.transform()); }},
        {"no parent", [&] { deer.SetParent(nullptr); }},
    };
    // A failed ASSERT leaves only this lambda, so the test goes on after it; the two traces tell
    // which run and which change failed.
    auto run = [&](const char *how) {
        SCOPED_TRACE(how);
        for (const Change &c : changes) {
            SCOPED_TRACE(c.what);
            c.apply();
            for (int i = 0; i < 5; ++i) {
                Engine::StepFrame(kFrame);
                ASSERT_LT(glm::length(deer.position() - (agent.nextPosition() + lift)), 1e-5f) << "frame " << i;
                const Vector3 facing = deer.rotation() * Vector3(0, 0, 1);
                const Vector3 wanted = agent.agent().rotation() * Vector3(0, 0, 1);
                ASSERT_LT(glm::length(facing - wanted), 1e-4f) << "frame " << i;
            }
        }
    };
    run("walking");
    // Standing still under a parent that stays put, the object (and whatever hangs below it) is left unmarked.
    deer.SetParent(&herd.transform());
    // Without a path the agent can come to rest; the 100 steps give it 2 units of time to do so
    // before the flag is cleared and watched for one step.
    agent.ResetPath();
    Engine::StepFrames(100, kFrame);
    deer.hasChanged = false;
    Engine::StepFrame(kFrame);
    EXPECT_FALSE(deer.hasChanged);
    // At rest too, object and agent stay together after every change above the object.
    run("at rest");
}

TEST_F(NavMeshAgentTest, UpdatePositionOffLeavesTheObjectWhereItIs) {
    NavMeshAgent &agent = MakeAgent({-6, 0, -6});
    agent.SetUpdatePosition(false);
    agent.SetUpdateRotation(false);
    const Quaternion turned = glm::angleAxis(glm::radians(45.0f), Vector3(0, 1, 0));
    agent.transform().SetRotation(turned);
    ASSERT_TRUE(agent.SetDestination({-6, 0, 6}));
    Engine::StepFrames(50, kFrame);
    EXPECT_GT(agent.nextPosition().z, -6.0f + 1.0f);
    EXPECT_NEAR(agent.transform().position().z, -6.0f, 1e-4f);
    // Exact equality, since with both updates off the rotation must not be rewritten, not even
    // with a nearly equal value.
    EXPECT_EQ(agent.transform().rotation(), turned);
}

TEST_F(NavMeshAgentTest, AgentsFollowTheActiveMeshAndSurviveItsRemoval) {
    NavMeshAgent &agent = MakeAgent({-6, 0, -6});
    ASSERT_TRUE(agent.SetDestination({6, 0, -6}));
    NavMesh::SetActive(nullptr);
    Engine::StepFrame(kFrame);
    EXPECT_FALSE(agent.isOnNavMesh());
    // A newly built mesh, not the suite's own, so the agent has to take its place on a different
    // object.
    NavMesh::SetActive(navtest::BuildPlaneWithBox());
    Engine::StepFrame(kFrame);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({6, 0, -6}));
    // Destroying the object leaves no agent behind for the frame hook.
    Object::Destroy(&agent.gameObject());
    Engine::StepFrames(3, kFrame);
}

TEST_F(NavMeshAgentTest, FieldsReachTheAgentSettings) {
    // A loader writes template values through Fields; they must land in the simulation.
    struct Loader {
        int visited = 0;
        void operator()(const char *name, float &v) {
            ++visited;
            if (std::string_view(name) == "stoppingDistance")
                v = 2.0f;
            if (std::string_view(name) == "angularSpeed")
                v = 1000.0f;
        }
        // Clears every bool it is shown, which is why both autoBraking and updatePosition must
        // read false afterwards.
        void operator()(const char *, bool &v) {
            ++visited;
            v = false;
        }
    } loader;
    NavMeshAgent &agent = MakeAgent({-6, 0, -6});
    agent.Fields(loader);
    // Counts float and bool fields together, so adding or removing one in Fields changes this
    // number.
    EXPECT_EQ(loader.visited, 8);
    EXPECT_EQ(agent.agent().stoppingDistance, 2.0f);
    EXPECT_EQ(agent.angularSpeed(), 1000.0f);
    EXPECT_FALSE(agent.autoBraking());
    EXPECT_FALSE(agent.updatePosition());
}

} // namespace
