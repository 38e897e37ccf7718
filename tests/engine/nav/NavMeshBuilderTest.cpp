#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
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

// A mesh object: `vertices` and triangles on a MeshFilter, the object tagged `tag` under `parent`.
GameObject &MeshObject(const char *name, const char *tag, std::vector<Vector3> vertices, std::vector<uint32_t> tris,
                       GameObject *parent = nullptr) {
    GameObject &go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    go.SetTag(tag);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(tris));
    go.AddComponent<MeshFilter>().SetMesh(mesh);
    return go;
}

// An open box (four walls, no top or bottom) standing on the ground, half extents (x, z), height h.
std::vector<Vector3> Walls(float x, float z, float h) {
    return {{-x, 0, -z}, {-x, h, -z}, {x, h, -z}, {x, 0, -z}, {x, 0, z},   {x, h, z},
            {-x, h, z},  {-x, 0, z},  {-x, 0, z}, {-x, h, z}, {-x, h, -z}, {-x, 0, -z}};
}
const std::vector<uint32_t> kWallTris{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};

TEST_F(NavMeshBuilderObjects, SceneGivesTheTaggedMeshesOfActiveObjectsAndLidsItsObstacles) {
    // The ground 0..20 is scenery through its parent's tag; a box of walls stands at (10, 10).
    GameObject &land = GameObject::Create("land");
    land.SetTag("sceneobj");
    MeshObject("ground", "Untagged", {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}}, {0, 1, 2, 0, 2, 3}, &land);
    GameObject &rock = MeshObject("rock", "rock", Walls(2, 2, 3), kWallTris);
    rock.transform().SetPosition({10, 0, 10});
    // Untagged and inactive meshes stay out: a raised floor that would otherwise be walkable.
    MeshObject("prop", "Untagged", {{0, 2, 0}, {0, 2, 4}, {4, 2, 4}, {4, 2, 0}}, {0, 1, 2, 0, 2, 3});
    GameObject &off = MeshObject("off", "sceneobj", {{0, 4, 0}, {0, 4, 4}, {4, 4, 4}, {4, 4, 0}}, {0, 1, 2, 0, 2, 3});
    off.SetActive(false);

    NavSceneSource source;
    source.tags = {"sceneobj", "rock"};
    source.obstacleLid = 1.0f;
    NavMeshBuilder builder;
    EXPECT_EQ(builder.AddScene(land.scene(), source), 2u);
    EXPECT_EQ(builder.triangleCount(), 2u + 6u + 2u); // ground, walls, the rock's lid

    NavMeshBuildSettings settings = Coarse();
    settings.cellSize = 0.25f;
    auto mesh = NavMeshBuilder::BuildFromScene(land.scene(), source, settings);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(NavMesh::GetActive());
    NavMeshHit hit;
    ASSERT_TRUE(mesh->SamplePosition({3, 0.5f, 3}, hit, 1.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f); // the prop's raised floor is not in the mesh
    // Inside the rock the lid leaves no walkable ground, so no point of the floor is found there.
    EXPECT_FALSE(mesh->SamplePosition({10, 0, 10}, hit, 0.5f));
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({5, 0, 10}, {15, 0, 10}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.Length(), 10.5f); // the way goes round the rock

    // Without lids the floor inside the walls stays walkable.
    source.obstacleLid = 0.0f;
    auto open = NavMeshBuilder::BuildFromScene(land.scene(), source, settings);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->SamplePosition({10, 0, 10}, hit, 0.5f));

    // A scene without scenery gives nothing to build.
    source.tags = {"nothing"};
    EXPECT_FALSE(NavMeshBuilder::BuildFromScene(land.scene(), source, settings));
}

// The rock scene of the test above, for the baked meshes.
struct RockScene {
    GameObject *land = nullptr;
    GameObject *rock = nullptr;
    NavSceneSource source;
    NavMeshBuildSettings settings = Coarse();
    RockScene() {
        land = &GameObject::Create("land");
        land->SetTag("sceneobj");
        MeshObject("ground", "Untagged", {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}}, {0, 1, 2, 0, 2, 3}, land);
        rock = &MeshObject("rock", "rock", Walls(2, 2, 3), kWallTris);
        rock->transform().SetPosition({10, 0, 10});
        source.tags = {"sceneobj", "rock"};
        source.obstacleLid = 1.0f;
        settings.cellSize = 0.25f;
    }
};

// The same ways between points all over the ground, corner for corner.
void ExpectSamePaths(const NavMesh &a, const NavMesh &b) {
    const glm::vec3 points[] = {{1, 0, 1}, {5, 0, 10}, {15, 0, 10}, {19, 0, 19}, {10, 0, 4}, {2, 0, 18}};
    for (const glm::vec3 &from : points) {
        for (const glm::vec3 &to : points) {
            NavMeshPath pa, pb;
            ASSERT_EQ(a.CalculatePath(from, to, pa), b.CalculatePath(from, to, pb));
            EXPECT_EQ(pa.status, pb.status);
            ASSERT_EQ(pa.corners.size(), pb.corners.size());
            for (size_t i = 0; i < pa.corners.size(); ++i)
                EXPECT_EQ(pa.corners[i], pb.corners[i]);
        }
    }
}

TEST_F(NavMeshBuilderObjects, BakedMeshGivesTheBuiltPathsAndChangedGroundIsBuiltAgainWithOneLine) {
    RockScene scene;
    const Scene &world = scene.land->scene();
    const auto file = std::filesystem::temp_directory_path() / ("wildshot-nav-" + std::to_string(::getpid()));
    struct Cleanup {
        std::filesystem::path file;
        ~Cleanup() {
            NavMeshBuilder::SetBaking(false);
            std::filesystem::remove(file);
        }
    } cleanup{file};
    auto built = NavMeshBuilder::BuildFromScene(world, scene.source, scene.settings);
    ASSERT_TRUE(built);

    NavMeshBuilder::SetBaking(true);
    ASSERT_TRUE(NavMeshBuilder::LoadOrBuildScene(world, scene.source, scene.settings, file));
    NavMeshBuilder::SetBaking(false);
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        LogCapture log;
        auto baked = NavMeshBuilder::LoadOrBuildScene(world, scene.source, scene.settings, file);
        ASSERT_TRUE(baked);
        EXPECT_TRUE(log.AllTexts().empty()) << "a matching bake is read without a word";
        ExpectSamePaths(*baked, *built);
    }

    // Each way the file no longer fits: other ground, other settings, a damaged mesh, no file. Each is built, and
    // says so once.
    struct Case {
        const char *what;
        std::function<void()> spoil;
        const char *line;
    };
    const Case cases[] = {
        {"moved rock",
         [&] {
             scene.rock->transform().SetPosition({12, 0, 10});
         },
         "other ground"},
        {"other settings", [&] { scene.settings.agentRadius = 0.3f; }, "other ground"},
        {"damaged mesh",
         [&] {
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(200);
             f.put('\x5a');
         },
         "damaged"},
        {"no file", [&] { std::filesystem::remove(file); }, "no baked mesh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshBuilder::SetBaking(true);
        ASSERT_TRUE(NavMeshBuilder::LoadOrBuildScene(world, scene.source, scene.settings, file));
        NavMeshBuilder::SetBaking(false);
        c.spoil();
        LogCapture log;
        auto loaded = NavMeshBuilder::LoadOrBuildScene(world, scene.source, scene.settings, file);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.ContainsPart(c.line));
        ExpectSamePaths(*loaded, *NavMeshBuilder::BuildFromScene(world, scene.source, scene.settings));
    }
}

} // namespace
