#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshBuilder.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A 4 x 4 tile in its own space, upward face clockwise seen from above.
const Vector3 kTile[] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
const int kTileTris[] = {0, 1, 2, 0, 2, 3};

NavMeshBuildSettings Coarse() {
    NavMeshBuildSettings s;
    s.cellSize = 0.1f;
    s.cellHeight = 0.1f;
    s.agentRadius = 0.2f;
    s.minRegionArea = 0.5f;
    return s;
}

TEST(NavMeshBuilder, PlacedAndMirroredPiecesJoinIntoOneWalkableMesh) {
    NavMeshBuilder builder;
    ASSERT_TRUE(builder.Add(kTile, kTileTris));                                             // x 0..4
    ASSERT_TRUE(builder.Add(kTile, kTileTris, glm::translate(Matrix4x4(1.0f), {4, 0, 0}))); // x 4..8
    // Mirrored on x (scale -1): it lands on x -4..0 and must still face up.
    ASSERT_TRUE(builder.Add(kTile, kTileTris, glm::scale(Matrix4x4(1.0f), {-1, 1, 1})));
    EXPECT_EQ(builder.triangleCount(), 6u);
    auto mesh = builder.Build(Coarse());
    ASSERT_TRUE(mesh);
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-3.5f, 0, 2}, {7.5f, 0, 2}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.Length(), 11.0f, 0.05f);
}

class NavMeshBuilderObjects : public testsupport::EngineFixture {};

TEST_F(NavMeshBuilderObjects, ObjectsPlaceTheirMeshesAndFailuresClearTheActiveMesh) {
    GameObject &ground = GameObject::Create("ground");
    ground.transform().SetPosition({10, 2, 10});
    NavMeshBuilder builder;
    ASSERT_TRUE(builder.Add(ground, kTile, kTileTris));
    ASSERT_TRUE(builder.BuildActive(Coarse()));
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::GetActive()->SamplePosition({12, 2.5f, 12}, hit, 1.0f));
    EXPECT_NEAR(hit.position.y, 2.0f, 0.15f);

    {
        LogCapture log;
        const int bad[] = {0, 1, 9};
        EXPECT_FALSE(builder.Add(kTile, bad));
        EXPECT_EQ(builder.triangleCount(), 2u);
        builder.Clear();
        EXPECT_FALSE(builder.BuildActive(Coarse()));
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    }
    EXPECT_FALSE(NavMesh::GetActive());
}

} // namespace
