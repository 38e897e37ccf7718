/*
 * Bakes navigation meshes from small triangle lists and checks the results of position, ray and
 * path queries, of saving and loading, and of refused input. The fixture tests share one mesh of a
 * flat ground with a box in its middle, baked once before the first of them, so they must leave it
 * unchanged. Expected numbers follow from the stage's geometry less a 0.5 erosion, with tolerances
 * that absorb the 0.1 voxels. Failure cases also capture the log, because a refusal has to report
 * an error as well as return a null mesh or false.
 */
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "NavTestWorld.h"
#include "engine/core/Debug.h"
#include "engine/nav/NavMesh.h"

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;

namespace {

class NavMeshTest : public ::testing::Test {
  protected:
    // Baking is the slow part, so it runs once for the suite; the tests only query or save the
    // mesh.
    static void SetUpTestSuite() { mesh_ = navtest::BuildPlaneWithBox(); }
    static void TearDownTestSuite() { mesh_.reset(); }
    static std::shared_ptr<NavMesh> mesh_;
};
std::shared_ptr<NavMesh> NavMeshTest::mesh_;

TEST_F(NavMeshTest, BuildsWalkableGroundAroundTheBox) {
    ASSERT_TRUE(mesh_);
    EXPECT_GT(mesh_->polygonCount(), 0);
    EXPECT_NEAR(mesh_->boundsMin().y, 0.0f, 0.2f);
    // Erosion keeps an agent radius away from the outer edge.
    EXPECT_NEAR(mesh_->boundsMin().x, -9.5f, 0.2f);
    // The ground ends at 10 and erosion takes 0.5, which gives 9.5; the 0.2 tolerance is two
    // voxels wide.
    EXPECT_NEAR(mesh_->boundsMax().z, 9.5f, 0.2f);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestGroundWithinReach) {
    struct Case {
        glm::vec3 point;
        float maxDistance;
        bool found;
        glm::vec3 expected;
    };
    // The reach is a true distance: the first point floats 0.5 above the ground, so a reach of 1.0
    // finds it and 0.3 does not. The point at x = 12 is 2.5 from the eroded edge at 9.5, inside
    // its reach of 3.
    const Case cases[] = {
        {{5, 0.5f, 5}, 1.0f, true, {5, 0, 5}},  // above the ground
        {{5, 0.5f, 5}, 0.3f, false, {}},        // out of reach
        {{12, 0, 0}, 3.0f, true, {9.5f, 0, 0}}, // beside the ground: clamped onto its eroded edge
        {{50, 0, 50}, 1.0f, false, {}},         // far away
        {{0, 1.0f, 0}, 0.2f, false, {}},        // on the box top, which is too small to walk on
        {{2000, 2000, 2000}, 1.0f, false, {}},
    };
    for (const Case &c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(mesh_->SamplePosition(c.point, hit, c.maxDistance), c.found) << c.point.x << "," << c.point.z;
        // The flag in the out parameter must agree with the return value, on a miss as well.
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.position.x, c.expected.x, 0.15f);
            EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f);
            EXPECT_NEAR(hit.position.z, c.expected.z, 0.15f);
            EXPECT_LE(hit.distance, c.maxDistance);
        }
    }
}

TEST_F(NavMeshTest, RaycastStopsAtTheBoxAndPassesBesideIt) {
    NavMeshHit hit;
    EXPECT_TRUE(mesh_->Raycast({-5, 0, 0}, {5, 0, 0}, hit));
    // The box face at -1.5 is pushed out by 0.5, so the ray stops near x = -2, having travelled 3
    // from its start at -5. The normal points back towards the start.
    EXPECT_NEAR(hit.position.x, -navtest::kBoxHalfX - 0.5f, 0.2f);
    EXPECT_NEAR(hit.distance, 5.0f - navtest::kBoxHalfX - 0.5f, 0.2f);
    EXPECT_LT(hit.normal.x, -0.9f);

    // At z = -5 the ray is well clear of the box. The hit from the blocked ray is reused on
    // purpose: a clear ray must reset the flag and report the end point and the full length of 10.
    EXPECT_FALSE(mesh_->Raycast({-5, 0, -5}, {5, 0, -5}, hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
}

TEST_F(NavMeshTest, CalculatePathGoesAroundTheBox) {
    NavMeshPath path;
    ASSERT_TRUE(mesh_->CalculatePath({0, 0, -6}, {0, 0, 6}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The straight line from z = -6 to z = 6 crosses the box, so there must be at least one corner
    // between the two ends and a length above the direct 12.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_GT(path.Length(), 12.0f);
    // Only the inner corners are checked. The 0.3 margin is less than the 0.5 erosion, which
    // leaves 0.2 for voxel rounding.
    for (size_t i = 1; i + 1 < path.corners.size(); ++i) {
        EXPECT_FALSE(navtest::InsideBox(path.corners[i], 0.3f));
    }
    // The path still holds the corners of the successful search, so this also shows that a failed
    // search clears them.
    EXPECT_FALSE(mesh_->CalculatePath({0, 0, -6}, {2000, 2000, 2000}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, BakedBlobRoundTripsAndDamageIsRefused) {
    const std::vector<std::uint8_t> blob = mesh_->Save();
    ASSERT_FALSE(blob.empty());
    auto loaded = NavMesh::Load(blob);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->polygonCount(), mesh_->polygonCount());
    NavMeshPath a, b;
    ASSERT_TRUE(mesh_->CalculatePath({0, 0, -6}, {0, 0, 6}, a));
    ASSERT_TRUE(loaded->CalculatePath({0, 0, -6}, {0, 0, 6}, b));
    // The corners are compared exactly, without a tolerance: loading must give back the same
    // coordinates, not merely close ones.
    EXPECT_EQ(a.corners, b.corners);

    // The simple damage comes first: an empty blob, one cut in half, one with a changed byte near
    // its end and one with a changed first byte.
    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.push_back({});
    damaged.emplace_back(blob.begin(), blob.begin() + blob.size() / 2);
    damaged.push_back(blob);
    damaged.back()[blob.size() - 7] ^= 0x5a;
    damaged.push_back(blob);
    damaged.back()[0] ^= 1;
    // A blob whose checksum matches but whose tile counts lie (as a hand-edited file would) is refused too.
    damaged.push_back(blob);
    {
        // Length of everything ahead of the tile data. The checksum fills the last four bytes of
        // this prefix, so a change in the prefix layout must be repeated here.
        constexpr size_t kPrefix = 4 + 4 + sizeof(engine::NavMeshBuildSettings) + 4 + 4;
        constexpr size_t kPolyCountAt = kPrefix + 6 * 4; // magic, version, x, y, layer, userId
        auto &bytes = damaged.back();
        const std::int32_t lie = 1000;
        std::memcpy(bytes.data() + kPolyCountAt, &lie, sizeof(lie));
        // Recomputes the checksum as 32-bit FNV-1a over the tile data. It has to run after the
        // false count is written; otherwise the blob would be refused for its checksum and the
        // count check would not be reached.
        std::uint32_t h = 2166136261u;
        for (size_t i = kPrefix; i < bytes.size(); ++i) {
            h = (h ^ bytes[i]) * 16777619u;
        }
        std::memcpy(bytes.data() + kPrefix - 4, &h, sizeof(h));
    }
    for (const auto &bytes : damaged) {
        engine::LogCapture log;
        EXPECT_FALSE(NavMesh::Load(bytes));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    }
}

TEST_F(NavMeshTest, BakedFileRoundTripsAndAMissingFileIsAnError) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "navmesh_file_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "stage.navmesh";
    ASSERT_TRUE(mesh_->SaveFile(file));
    // A finished save must not leave its temporary file beside the target.
    EXPECT_FALSE(std::filesystem::exists(dir / "stage.navmesh.tmp"));
    auto loaded = NavMesh::LoadFile(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->polygonCount(), mesh_->polygonCount());

    engine::LogCapture log;
    EXPECT_FALSE(NavMesh::LoadFile(dir / "missing.navmesh"));
    EXPECT_TRUE(log.Contains("NavMesh load: cannot open \"" + (dir / "missing.navmesh").string() + "\""));
    EXPECT_FALSE(mesh_->SaveFile(dir / "no" / "such" / "folder.navmesh"));
    // One error comes from the failed load and one from the failed save; the capture starts after
    // the successful round trip.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    std::filesystem::remove_all(dir);
}

TEST_F(NavMeshTest, SaveThatFailsWhileTheFileIsFlushedIsReportedAndKeepsTheOldFile) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "navmesh_full_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "stage.navmesh";
    // A small floor bakes to a blob that fits the stream's buffer, so nothing reaches the file before the close.
    navtest::Soup floor;
    floor.Quad({-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2});
    auto small = NavMesh::Build(floor.vertices, floor.indices);
    ASSERT_TRUE(small);
    ASSERT_LT(small->Save().size(), 4096u);
    ASSERT_TRUE(small->SaveFile(file));
    const auto size = std::filesystem::file_size(file);
    // A file size limit below the blob stands in for a full disk: the buffered bytes fail only when flushed.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 64;
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that the save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    engine::LogCapture log;
    const bool saved = small->SaveFile(file);
    // The limit holds for the whole process, so it is lifted before any check that might write
    // output or read the file back. Only the soft limit was lowered, which lets an unprivileged
    // process raise it again.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains("NavMesh save: cannot write \"" + file.string() + "\""));
    // The earlier file must survive the failed save with its size unchanged and still load.
    EXPECT_EQ(std::filesystem::file_size(file), size);
    EXPECT_TRUE(NavMesh::LoadFile(file));
    std::filesystem::remove_all(dir);
}

TEST(NavMeshBuild, BadInputIsRefusedWithAnError) {
    const std::vector<glm::vec3> verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    struct Case {
        std::vector<glm::vec3> vertices;
        std::vector<int> indices;
    };
    // In order: no geometry, an index count that is not a multiple of three, an index one past the
    // last of three vertices, a negative index, a coordinate that is not a number, and a triangle
    // that leaves no ground.
    const Case cases[] = {
        {{}, {}},
        {verts, {0, 1}},
        {verts, {0, 1, 3}},
        {verts, {0, -1, 2}},
        {{{0, 0, 0}, {0, 0, NAN}, {1, 0, 0}}, {0, 1, 2}},
        {{{0, 0, 0}, {0, 0.5f, 1}, {1, -0.5f, 0}}, {0, 1, 2}}, // a tiny sliver: nothing walkable
    };
    for (const Case &c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(NavMesh::Build(c.vertices, c.indices));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    }
}

TEST(NavMeshBuild, ActiveMeshIsSharedUntilCleared) {
    auto mesh = navtest::BuildPlaneWithBox();
    NavMesh::SetActive(mesh);
    EXPECT_EQ(NavMesh::GetActive(), mesh);
    // The active mesh is global state, so it is cleared here to keep it from reaching later tests.
    NavMesh::SetActive(nullptr);
    EXPECT_FALSE(NavMesh::GetActive());
}

} // namespace
