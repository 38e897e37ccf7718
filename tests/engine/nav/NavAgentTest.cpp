#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include "NavTestWorld.h"
#include "engine/core/Debug.h"
#include "engine/nav/NavAgent.h"

using engine::NavAgent;
using engine::NavMesh;

namespace {

constexpr float kDt = 0.02f;

float Flat(const glm::vec3 &v) { return std::sqrt(v.x * v.x + v.z * v.z); }

class NavAgentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { mesh_ = navtest::BuildPlaneWithBox(); }
    static void TearDownTestSuite() { mesh_.reset(); }
    static std::shared_ptr<NavMesh> mesh_;

    // Steps until the agent is inside its stopping distance (the way game code detects arrival); returns the steps.
    static int RunToArrival(NavAgent &agent, int maxSteps, bool *enteredBox = nullptr) {
        for (int i = 1; i <= maxSteps; ++i) {
            agent.Step(kDt);
            if (enteredBox && navtest::InsideBox(agent.position(), 0.0f)) {
                *enteredBox = true;
            }
            if (agent.remainingDistance() < agent.stoppingDistance) {
                return i;
            }
        }
        return -1;
    }
};
std::shared_ptr<NavMesh> NavAgentTest::mesh_;

TEST_F(NavAgentTest, ReachesADestinationBehindTheBoxWithinStoppingDistance) {
    NavAgent agent(mesh_, {0, 0, -6});
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.speed = 3.0f;
    agent.acceleration = 1000.0f;
    agent.angularSpeed = 1000.0f;
    agent.stoppingDistance = 2.0f;
    ASSERT_TRUE(agent.SetDestination({0, 0, 6}));
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.destination().z, 6.0f, 1e-3f);
    EXPECT_GT(agent.remainingDistance(), 12.0f);

    bool enteredBox = false;
    const int steps = RunToArrival(agent, 1000, &enteredBox);
    ASSERT_GT(steps, 0);
    EXPECT_FALSE(enteredBox);
    // About 12.5 units around the box at 3 units per second, minus the stopping distance.
    EXPECT_NEAR(steps * kDt, (agent.remainingDistance() + 10.6f) / 3.0f, 0.6f);
    EXPECT_LT(Flat(agent.position() - glm::vec3(0, 0, 6)), 2.0f);

    // It brakes and stays strictly inside the stopping distance.
    for (int i = 0; i < 50; ++i) {
        agent.Step(kDt);
    }
    EXPECT_LT(agent.remainingDistance(), 2.0f);
    EXPECT_LT(Flat(agent.velocity()), 1e-4f);
    const glm::vec3 rest = agent.position();
    agent.Step(kDt);
    EXPECT_EQ(agent.position(), rest);
}

TEST_F(NavAgentTest, RunsAreDeterministic) {
    auto run = [&] {
        NavAgent agent(mesh_, {-4, 0, -6});
        agent.speed = 2.5f;
        agent.SetDestination({3, 0, 7});
        for (int i = 0; i < 137; ++i) {
            agent.Step(kDt);
        }
        return agent.position();
    };
    EXPECT_EQ(run(), run());
}

TEST_F(NavAgentTest, ZeroStoppingDistanceEndsExactlyOnTheDestination) {
    NavAgent agent(mesh_, {-6, 0, -6});
    agent.speed = 4.0f;
    agent.acceleration = 6.0f;
    ASSERT_TRUE(agent.SetDestination({-6, 0, 2}));
    for (int i = 0; i < 400; ++i) {
        agent.Step(kDt);
        ASSERT_LE(agent.position().z, 2.0f + 1e-4f) << "overshot at step " << i;
    }
    EXPECT_NEAR(agent.position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(agent.remainingDistance(), 0.0f, 1e-3f);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
}

TEST_F(NavAgentTest, SetDestinationOffTheMeshIsRefusedAndKeepsThePath) {
    NavAgent agent(mesh_, {-6, 0, -6});
    ASSERT_TRUE(agent.SetDestination({6, 0, -6}));
    const float before = agent.remainingDistance();
    for (const glm::vec3 target :
         {glm::vec3(2000, 2000, 2000), glm::vec3(30, 0, 0), glm::vec3(0, 1, 0) + glm::vec3(0, 20, 0)}) {
        EXPECT_FALSE(agent.SetDestination(target));
    }
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FLOAT_EQ(agent.remainingDistance(), before);
    EXPECT_NEAR(agent.destination().x, 6.0f, 1e-3f);

    // A point 6 units above the ground is too far by default; a wider snapping box takes it.
    EXPECT_FALSE(agent.SetDestination({6, 6, 6}));
    agent.searchExtents = {2, 8, 2};
    ASSERT_TRUE(agent.SetDestination({6, 6, 6}));
    EXPECT_NEAR(agent.destination().y, 0.0f, 0.15f);

    engine::LogCapture log;
    NavAgent lost(mesh_, {100, 0, 100});
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_FALSE(lost.SetDestination({0, 0, -6}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(lost.remainingDistance(), std::numeric_limits<float>::infinity());
    NavAgent none;
    EXPECT_FALSE(none.isOnNavMesh());
    none.Step(kDt);
}

TEST_F(NavAgentTest, FacingTurnsNoFasterThanAngularSpeed) {
    NavAgent agent(mesh_, {-6, 0, 6});
    agent.speed = 0.5f;
    agent.acceleration = 100.0f;
    agent.angularSpeed = 90.0f;
    EXPECT_FLOAT_EQ(agent.yaw(), 0.0f);
    ASSERT_TRUE(agent.SetDestination({-6, 0, 0})); // straight behind: bearing 180
    float last = agent.yaw();
    for (int i = 1; i <= 150; ++i) {
        agent.Step(kDt);
        const float expected = std::min(180.0f, 90.0f * kDt * i);
        ASSERT_NEAR(agent.yaw(), expected, 1e-2f) << "step " << i;
        EXPECT_LE(agent.yaw() - last, 90.0f * kDt + 1e-3f);
        last = agent.yaw();
    }
    EXPECT_FALSE(agent.turnedLastStep());

    // A facing set from outside is where the next turn starts.
    agent.SetRotation(glm::angleAxis(glm::radians(270.0f), glm::vec3(0, 1, 0)));
    EXPECT_NEAR(agent.yaw(), 270.0f, 1e-3f);
}

TEST_F(NavAgentTest, VelocityRampsWithAccelerationAndBrakesToTheEnd) {
    NavAgent agent(mesh_, {-8, 0, -8});
    agent.speed = 4.0f;
    agent.acceleration = 2.0f;
    agent.angularSpeed = 1000.0f;
    ASSERT_TRUE(agent.SetDestination({-8, 0, 8}));
    for (int i = 1; i <= 100; ++i) {
        agent.Step(kDt);
        ASSERT_NEAR(Flat(agent.velocity()), std::min(4.0f, 2.0f * kDt * i), 1e-3f) << "step " << i;
    }
    // Distance covered while speeding up: the sum of 2 * 0.02 * i * 0.02 over 100 steps.
    EXPECT_NEAR(agent.position().z, -8.0f + 0.0008f * 5050.0f, 1e-3f);
    float fastest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        agent.Step(kDt);
        fastest = std::max(fastest, Flat(agent.velocity()));
    }
    EXPECT_LE(fastest, 4.0f + 1e-4f);
    EXPECT_NEAR(agent.position().z, 8.0f, 1e-3f);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
}

TEST_F(NavAgentTest, StoppedAgentBrakesKeepsItsPathAndResumes) {
    NavAgent agent(mesh_, {-6, 0, -6});
    agent.speed = 2.0f;
    agent.acceleration = 4.0f;
    ASSERT_TRUE(agent.SetDestination({6, 0, -6}));
    for (int i = 0; i < 50; ++i) {
        agent.Step(kDt);
    }
    agent.isStopped = true;
    for (int i = 0; i < 30; ++i) {
        agent.Step(kDt); // 2 units/s braked at 4 units/s^2: at rest after half a second
    }
    EXPECT_LT(Flat(agent.velocity()), 1e-4f);
    const glm::vec3 held = agent.position();
    agent.Step(kDt);
    EXPECT_EQ(agent.position(), held);
    EXPECT_TRUE(agent.hasPath());
    agent.isStopped = false;
    agent.Step(kDt);
    EXPECT_GT(agent.position().x, held.x);
}

TEST_F(NavAgentTest, WarpResetPathAndTeleport) {
    NavAgent agent(mesh_, {-6, 0, -6});
    ASSERT_TRUE(agent.SetDestination({6, 0, 6}));
    ASSERT_TRUE(agent.Warp({5, 0.3f, -5}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_NEAR(agent.position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(agent.position().y, 0.0f, 0.15f);

    ASSERT_TRUE(agent.SetDestination({6, 0, 6}));
    ASSERT_TRUE(agent.Teleport({-6, 0, 6}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), 12.0f, 0.05f);

    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.steeringTarget(), agent.position());

    // A path to the agent's own spot is a path of length zero: arrival for any positive stopping distance.
    ASSERT_TRUE(agent.SetDestination(agent.position()));
    EXPECT_LT(agent.remainingDistance(), 0.01f);

    EXPECT_FALSE(agent.Warp({60, 0, 60}));
    EXPECT_FALSE(agent.isOnNavMesh());
}

TEST_F(NavAgentTest, WanderingFromPointToPointNeverGetsStuck) {
    // The way animals roam: a new point on every arrival, arrival being "remaining < stopping distance", points
    // anywhere on the ground including against the box and the outer edge.
    NavAgent agent(mesh_, {-6, 0, -6});
    agent.speed = 3.0f;
    agent.acceleration = 1000.0f;
    agent.angularSpeed = 1000.0f;
    agent.stoppingDistance = 2.0f;
    const glm::vec3 points[] = {{6, 0, 6},    {0, 0, 1.2f}, {-9.9f, 0, 9.9f}, {9.9f, 0, -9.9f}, {0, 0, -1.3f},
                                {1.7f, 0, 0}, {-6, 0, 6},   {0, 0, 9.6f},     {0, 0, -9.6f},    {-1.6f, 0, 0}};
    for (const glm::vec3 &p : points) {
        ASSERT_TRUE(agent.SetDestination(p)) << p.x << "," << p.z;
        const int steps = RunToArrival(agent, 1500);
        ASSERT_GT(steps, 0) << "stuck on the way to " << p.x << "," << p.z;
        // Stopping on arrival like the game does: a path to the own position.
        ASSERT_TRUE(agent.SetDestination(agent.position()));
        EXPECT_LT(agent.remainingDistance(), agent.stoppingDistance);
    }
}

} // namespace

TEST_F(NavAgentTest, TheDistanceLeftFollowsEveryChangeOfThePathAndAskingForItNeverSteers) {
    // Two agents get the same orders; one is asked for its distance, corners and steering target all along (the
    // answers are kept between steps), the other never. They must walk alike, and every answer must be what a
    // fresh agent planning the same way from the same spot finds.
    NavAgent asked(mesh_, {0, 0, -6});
    NavAgent quiet(mesh_, {0, 0, -6});
    auto ask = [&](const char *after) {
        SCOPED_TRACE(after);
        const float left = asked.remainingDistance();
        (void)asked.steeringTarget();
        if (!asked.hasPath()) {
            EXPECT_EQ(left, std::numeric_limits<float>::infinity());
            return;
        }
        NavAgent fresh(mesh_, asked.position());
        ASSERT_TRUE(fresh.SetDestination(asked.destination()));
        EXPECT_NEAR(left, fresh.remainingDistance(), 1e-3f);
        const std::vector<glm::vec3> corners = asked.PathCorners(), expected = fresh.PathCorners();
        ASSERT_EQ(corners.size(), expected.size());
        for (size_t i = 0; i < corners.size(); ++i)
            EXPECT_LT(Flat(corners[i] - expected[i]), 1e-3f) << "corner " << i;
        EXPECT_EQ(asked.steeringTarget(), corners.empty() ? asked.position() : corners.front());
    };
    auto both = [&](auto &&order) {
        order(asked);
        order(quiet);
    };
    auto walk = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            (void)asked.remainingDistance(); // the way the game checks for arrival before the step
            both([](NavAgent &a) { a.Step(kDt); });
            ask("a step");
            ASSERT_EQ(asked.position(), quiet.position()) << "step " << i;
            ASSERT_EQ(asked.velocity(), quiet.velocity()) << "step " << i;
        }
    };
    ask("placed");
    both([](NavAgent &a) { ASSERT_TRUE(a.SetDestination({0, 0, 6})); });
    ask("a path around the box");
    walk(40);
    both([](NavAgent &a) { a.isStopped = true; });
    walk(5);
    both([](NavAgent &a) { a.isStopped = false; });
    both([](NavAgent &a) { ASSERT_TRUE(a.Teleport({-6, 0, 0})); });
    ask("a teleport");
    walk(20);
    both([](NavAgent &a) { ASSERT_TRUE(a.SetDestination({6, 0, -6})); });
    ask("a new destination");
    walk(20);
    both([](NavAgent &a) { a.ResetPath(); });
    ask("a dropped path");
    both([](NavAgent &a) { ASSERT_TRUE(a.SetDestination({6, 0, 6})); });
    walk(10);
    both([](NavAgent &a) { ASSERT_TRUE(a.Warp({5, 0, -5})); });
    ask("a warp");
    both([](NavAgent &a) { ASSERT_TRUE(a.SetDestination({-6, 0, 6})); });
    walk(10);
    both([](NavAgent &a) { a.SetNavMesh(nullptr); });
    EXPECT_EQ(asked.remainingDistance(), std::numeric_limits<float>::infinity());
    both([&](NavAgent &a) { a.SetNavMesh(mesh_); });
    ask("back on the mesh");
    both([](NavAgent &a) { ASSERT_TRUE(a.SetDestination({0, 0, 6})); });
    walk(300); // to the end, where the last step settles on it
    EXPECT_NEAR(asked.remainingDistance(), 0.0f, 1e-3f);
}

TEST_F(NavAgentTest, CornersAreExactlyTheCorridorSearchOfTheSameWay) {
    // The agent answers from what it keeps where it can; every corner must still be the one the corridor's own
    // search gives, bit for bit: ways inside one polygon, across several and around the box, and ways ending a
    // hair from the start.
    const glm::vec3 ext = mesh_->SearchExtents();
    const glm::vec3 targets[] = {{6, 0, 6}, {0, 0, 1.2f}, {-9.9f, 0, 9.9f}, {9.9f, 0, -9.9f}, {-6, 0, -6.004f}};
    std::vector<glm::vec3> starts = {{-6, 0, -6}, {-6, 0, -6.012f}, {-6, 0, -6.0155f}};
    for (float x = -9.5f; x <= 9.5f; x += 1.9f) {
        for (float z = -9.5f; z <= 9.5f; z += 1.9f) {
            starts.emplace_back(x, 0, z);
        }
    }
    int straight = 0;
    for (const glm::vec3 &at : starts) {
        for (const glm::vec3 &to : targets) {
            SCOPED_TRACE(testing::Message() << at.x << "," << at.z << " to " << to.x << "," << to.z);
            NavAgent agent(mesh_, at);
            if (!agent.SetDestination(to)) {
                continue;
            }
            glm::vec3 start, end;
            const dtPolyRef startRef = mesh_->FindNearest(at, ext, start);
            const dtPolyRef endRef = mesh_->FindNearest(to, ext, end);
            dtPolyRef polys[256];
            int npolys = 0;
            mesh_->detourQuery()->findPath(startRef, endRef, &start.x, &end.x, &mesh_->detourFilter(), polys, &npolys,
                                           256);
            ASSERT_GT(npolys, 0);
            ASSERT_EQ(polys[npolys - 1], endRef);
            dtPathCorridor corridor;
            corridor.init(256);
            corridor.reset(startRef, &start.x);
            corridor.setCorridor(&end.x, polys, npolys);
            float verts[258 * 3];
            unsigned char flags[258];
            dtPolyRef refs[258];
            const int n = corridor.findCorners(verts, flags, refs, 258, mesh_->detourQuery(), &mesh_->detourFilter());
            straight += npolys == 1;

            const std::vector<glm::vec3> corners = agent.PathCorners();
            ASSERT_EQ(corners.size(), size_t(n));
            float way = 0.0f;
            glm::vec3 from = agent.position();
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(corners[i], glm::vec3(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2])) << i;
                const glm::vec3 d = corners[i] - from;
                way += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                from = corners[i];
            }
            EXPECT_EQ(agent.remainingDistance(), way);
        }
    }
    EXPECT_GT(straight, 20); // the table does reach the one-polygon ways
}

TEST_F(NavAgentTest, AnAgentAtRestOnItsEndMovesAgainOnTheNextStepAfterAnOrder) {
    // Standing on the end, an agent settles once and then holds still without moving its corridor; any order
    // that changes its way must get it walking on the very next step.
    const std::function<void(NavAgent &)> orders[] = {
        [](NavAgent &a) {
            ASSERT_TRUE(a.SetDestination({6, 0, 6}));
        },
        [](NavAgent &a) {
            ASSERT_TRUE(a.Warp({-6, 0, 6}));
            ASSERT_TRUE(a.SetDestination({6, 0, 6}));
        },
        [](NavAgent &a) {
            ASSERT_TRUE(a.Teleport({-6, 0, 6}));
        }, // keeps its destination: walks back to it
        [](NavAgent &a) {
            a.ResetPath();
            ASSERT_TRUE(a.SetDestination({-6, 0, 6}));
        },
        // A hair away: no corner to walk to, the next step settles onto it.
        [](NavAgent &a) { ASSERT_TRUE(a.SetDestination(a.position() + glm::vec3(0.004f, 0, 0))); },
    };
    for (size_t k = 0; k < std::size(orders); ++k) {
        SCOPED_TRACE(k);
        NavAgent agent(mesh_, {-6, 0, -6});
        agent.speed = 4.0f;
        agent.acceleration = 50.0f;
        ASSERT_TRUE(agent.SetDestination({-6, 0, -2}));
        for (int i = 0; i < 200; ++i) {
            agent.Step(kDt);
        }
        const glm::vec3 rest = agent.position();
        EXPECT_NEAR(rest.z, -2.0f, 1e-3f);
        agent.Step(kDt);
        EXPECT_EQ(agent.position(), rest);
        EXPECT_NEAR(agent.remainingDistance(), 0.0f, 1e-3f);

        orders[k](agent);
        const glm::vec3 ordered = agent.position();
        const float left = agent.remainingDistance();
        agent.Step(kDt);
        EXPECT_GT(Flat(agent.position() - ordered), 0.0f);
        if (left > 0.01f) {
            EXPECT_LT(agent.remainingDistance(), left);
        } else {
            EXPECT_EQ(agent.position().x, agent.destination().x);
        }
    }
}

TEST(NavAgentGround, OnRaisedGroundAndRampsTheAgentStandsAtTheMeshsOwnHeight) {
    // Flat ground away from zero height, a ramp up from it, and a second mesh of the same shape higher up: every
    // step leaves the agent at the height the mesh itself gives for its spot, across polygons and meshes.
    auto build = [](float base) {
        navtest::Soup s;
        s.Quad({-10, base, -5}, {-10, base, 5}, {0, base, 5}, {0, base, -5});
        s.Quad({0, base, -5}, {0, base, 5}, {10, base + 2, 5}, {10, base + 2, -5});
        engine::NavMeshBuildSettings settings;
        settings.cellSize = 0.1f;
        return NavMesh::Build(s.vertices, s.indices, settings);
    };
    const std::shared_ptr<NavMesh> low = build(0.55f), high = build(1.55f);
    ASSERT_TRUE(low && high);
    NavAgent agent(low, {-8, 0.55f, -3});
    agent.speed = 4.0f;
    for (const auto &[mesh, base] : {std::pair{low, 0.55f}, std::pair{high, 1.55f}, std::pair{low, 0.55f}}) {
        SCOPED_TRACE(base);
        agent.SetNavMesh(mesh);
        ASSERT_TRUE(agent.Warp({-8, base, -3}));
        bool climbed = false;
        // Up the ramp and back, ending where the next mesh's walk starts.
        for (const glm::vec3 &to : {glm::vec3(8, base + 1.6f, 3), glm::vec3(-8, base, -3)}) {
            ASSERT_TRUE(agent.SetDestination(to));
            for (int i = 0; i < 300; ++i) {
                agent.Step(kDt);
                glm::vec3 p = agent.position(), nearest;
                const dtPolyRef ref = mesh->FindNearest(p, {0.1f, 0.5f, 0.1f}, nearest);
                ASSERT_NE(ref, 0u) << "step " << i;
                float height = -100.0f;
                ASSERT_TRUE(dtStatusSucceed(mesh->detourQuery()->getPolyHeight(ref, &p.x, &height))) << "step " << i;
                ASSERT_NEAR(p.y, height, 1e-4f) << "step " << i << " at " << p.x << "," << p.z;
                climbed = climbed || p.y > base + 1.0f;
            }
            EXPECT_LT(agent.remainingDistance(), 0.01f);
        }
        EXPECT_TRUE(climbed);
    }
}
