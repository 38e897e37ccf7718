#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneAtmosphere.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/HuntSceneManager.h"
#include "game/stage/Launch.h"
#include "game/stage/PlayerPointReset.h"
#include "tests/game/stage/StageTestSupport.h"

using game::MyData;
using game::WaveManager;

namespace {

class StageContentTest : public stagetest::StageTest {
  protected:
    /// Loads a stage scene for `level` as the stage chooser does, and lets its first frame run.
    bool LoadStage(int level) {
        gm->SetNowLevel(level);
        std::string name = "场景" + std::to_string(MyData::GetSceneDataByID(level).Scene) + "H";
        engine::SceneManager::LoadScene(name);
        engine::Engine::StepFrame(stagetest::kStep);
        engine::Engine::StepFrame(stagetest::kStep);
        return engine::SceneManager::GetActiveScene().name() == name;
    }
    /// The first level played on stage scene `scene`, 0 when none of the first 30 is.
    static int LevelOf(int scene) {
        for (int id = 1; id <= 30; ++id)
            if (MyData::GetSceneDataByID(id).Scene == scene)
                return id;
        return 0;
    }
};

TEST_F(StageContentTest, EveryStageSceneHasTheReferencesThePlayNeeds) {
    for (int scene : {1, 2, 3}) {
        SCOPED_TRACE(scene);
        const int level = LevelOf(scene);
        ASSERT_NE(level, 0);
        engine::LogCapture log;
        ASSERT_TRUE(LoadStage(level));
        ASSERT_TRUE(WaveManager::_instance);
        WaveManager &w = *WaveManager::_instance;
        EXPECT_EQ(w.MissingReferences(), std::vector<std::string>{});
        ASSERT_TRUE(game::PlayerPointReset::_instance);
        EXPECT_GE(game::PlayerPointReset::_instance->transforms.size(), 2u);
        ASSERT_TRUE(game::Launch::instance);
        EXPECT_TRUE(game::Launch::instance->canzhaowu);
        EXPECT_FALSE(w.GetAllEnemy().empty()) << "the stage's animals were spawned at load";
        if (scene == 3) {
            auto *track = engine::GameObject::FindObjectOfType<game::HuntSceneManager>();
            ASSERT_NE(track, nullptr);
            EXPECT_TRUE(track->boat && track->senceModle && track->senceModle1);
        }
        for (const auto &line : log.Texts(engine::LogLevel::Error))
            ADD_FAILURE() << line;
    }
}

TEST_F(StageContentTest, EveryLevelStartsOnItsPointWithAScoreBasis) {
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE(level);
        const auto &row = MyData::GetSceneDataByID(level);
        ASSERT_TRUE(LoadStage(level));
        ASSERT_TRUE(WaveManager::_instance);
        EXPECT_GE(WaveManager::_instance->sumAttack, 1);
        auto &start = *game::PlayerPointReset::_instance;
        ASSERT_LE(row.pointIndex, static_cast<int>(start.transforms.size()));
        EXPECT_EQ(start.M_ExitPoint, start.transforms[row.pointIndex - 1]->position());
        // The smallest basis this row can give: every pick the cheapest animal that fits.
        int cheapest = 0;
        for (const auto &a : MyData::myenemydatas)
            if (a.atk <= row.atkMax && (cheapest == 0 || a.money < cheapest))
                cheapest = a.money;
        EXPECT_GE(static_cast<int>(row.scorebasescale * static_cast<float>(row.count * cheapest)), 1);
    }
}

TEST_F(StageContentTest, AnimalsOfALoadedStageWander) {
    ASSERT_TRUE(LoadStage(1));
    auto animals = WaveManager::_instance->GetAllEnemy();
    ASSERT_FALSE(animals.empty());
    std::vector<engine::Vector3> start;
    for (auto *a : animals)
        start.push_back(a->transform().position());
    engine::Engine::StepFrames(1000, stagetest::kStep); // 20 s: the idle waits end and the walks begin
    int moved = 0;
    for (size_t i = 0; i < animals.size(); ++i)
        if (glm::length(animals[i]->transform().position() - start[i]) > 1.f)
            ++moved;
    EXPECT_GT(moved, 0);
}

// What is drawn is what is walked and shot: the drawn ground is flat over the whole walked ground (the box the shots
// hit and the walkable mesh is built from) and rises into hills only outside it; a shot into the ground finds the
// dust it raises under "ShowModelLight".
TEST_F(StageContentTest, TheDrawnGroundIsFlatWhereTheAnimalsWalkAndShotsRaiseDust) {
    for (int scene : {1, 2, 3}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(LoadStage(LevelOf(scene)));
        engine::GameObject *light = engine::GameObject::Find("ShowModelLight");
        ASSERT_NE(light, nullptr);
        ASSERT_GT(light->transform().childCount(), 0);
        EXPECT_NE(light->transform().GetChild(0).gameObject().GetComponent<engine::ParticleSystem>(), nullptr);
        if (scene == 3)
            continue; // the river stage's land follows the ride (below)
        engine::GameObject *ground = engine::GameObject::Find("Ground");
        ASSERT_NE(ground, nullptr);
        auto *box = ground->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const engine::Bounds walked = box->bounds();
        engine::GameObject *drawn = engine::GameObject::Find("GroundSurface");
        ASSERT_NE(drawn, nullptr);
        auto *filter = drawn->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh);
        int inside = 0, above = 0;
        for (const engine::Vector3 &v : filter->sharedMesh->vertices()) {
            const engine::Vector3 w = drawn->transform().TransformPoint(v);
            if (std::abs(w.x - walked.center.x) <= walked.extents.x &&
                std::abs(w.z - walked.center.z) <= walked.extents.z) {
                ++inside;
                EXPECT_NEAR(w.y, walked.max().y, 0.01f) << "at " << w.x << ", " << w.z;
            } else if (w.y > walked.max().y + 1.f) {
                ++above;
            }
        }
        EXPECT_GT(inside, 100);
        EXPECT_GT(above, 100) << "hills beyond the walked ground";
    }
}

// The highest drawn land over points of the ground plane, of every grass-covered surface of the scene.
struct LandProbe {
    std::vector<float> xs, zs;
    std::vector<float> top; // per point, lowest float when nothing is drawn over it

    float &at(size_t ix, size_t iz) { return top[iz * xs.size() + ix]; }

    void Measure(const std::shared_ptr<engine::Texture> &grass) {
        top.assign(xs.size() * zs.size(), std::numeric_limits<float>::lowest());
        const float dz = zs[1] - zs[0];
        for (auto *r : engine::GameObject::FindObjectsOfType<engine::MeshRenderer>()) {
            auto *filter = r->gameObject().GetComponent<engine::MeshFilter>();
            const auto material = r->sharedMaterial();
            if (!r->enabled() || !filter || !filter->sharedMesh || !material || material->mainTexture() != grass)
                continue;
            const auto &verts = filter->sharedMesh->vertices();
            std::vector<engine::Vector3> w;
            for (const engine::Vector3 &v : verts)
                w.push_back(r->transform().TransformPoint(v));
            for (int sub = 0; sub < filter->sharedMesh->subMeshCount(); ++sub) {
                const auto tris = filter->sharedMesh->GetTriangles(sub);
                for (size_t t = 0; t + 2 < tris.size(); t += 3)
                    Cover(w[tris[t]], w[tris[t + 1]], w[tris[t + 2]], dz);
            }
        }
    }

  private:
    void Cover(const engine::Vector3 &a, const engine::Vector3 &b, const engine::Vector3 &c, float dz) {
        const float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::abs(det) < 1e-6f)
            return; // seen edge-on from above: covers nothing
        const float loZ = std::min({a.z, b.z, c.z}), hiZ = std::max({a.z, b.z, c.z});
        const float loX = std::min({a.x, b.x, c.x}), hiX = std::max({a.x, b.x, c.x});
        const long first = std::max(0L, static_cast<long>(std::ceil((loZ - zs[0]) / dz)));
        const long last = std::min(static_cast<long>(zs.size()) - 1, static_cast<long>(std::floor((hiZ - zs[0]) / dz)));
        for (long iz = first; iz <= last; ++iz)
            for (size_t ix = 0; ix < xs.size(); ++ix) {
                const float x = xs[ix], z = zs[iz];
                if (x < loX || x > hiX)
                    continue;
                const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / det;
                const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
                if (u < -1e-4f || v < -1e-4f || u + v > 1.f + 1e-4f)
                    continue;
                float &h = at(ix, iz);
                h = std::max(h, a.y + u * (b.y - a.y) + v * (c.y - a.y));
            }
    }
};

// The boat rides on for as long as the stage lasts, and the land must come with it: along the whole ride the river's
// course ahead is never under a hill or a bank, the banks and the land beyond them are drawn as far as the fog lets
// the view reach, and the left bank, where the bank animals walk, is drawn at the height they walk on.
TEST_F(StageContentTest, TheRiverStagesLandFollowsTheBoatForTheWholeRide) {
    ASSERT_TRUE(LoadStage(LevelOf(3)));
    game::Launch *rig = game::Launch::instance.Get();
    ASSERT_NE(rig, nullptr);
    engine::GameObject *surface = engine::GameObject::Find("GroundSurface");
    engine::GameObject *river = engine::GameObject::Find("River");
    engine::GameObject *walkedBank = engine::GameObject::Find("NavBankLeft");
    ASSERT_TRUE(surface && river && walkedBank);
    const auto grass = surface->GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture();
    ASSERT_NE(grass, nullptr);
    const float water = river->GetComponent<engine::MeshRenderer>()->bounds().max().y;
    const engine::Bounds bank = walkedBank->GetComponent<engine::BoxCollider>()->bounds();
    engine::GameObject *sky = engine::GameObject::Find("Sky");
    ASSERT_NE(sky, nullptr);
    auto *air = sky->GetComponent<engine::SceneAtmosphere>();
    ASSERT_NE(air, nullptr);
    const float fogEnd = air->fogEnd;

    LandProbe land;
    for (float x = -300.f; x <= 300.f; x += 2.f)
        land.xs.push_back(x);
    rig->isStart = true;
    for (int check = 0; check < 20; ++check) {
        engine::Engine::StepFrames(200, 0.05); // 10 s of the ride
        const float boatZ = rig->transform().position().z;
        SCOPED_TRACE(boatZ);
        land.zs.clear();
        for (float z = boatZ - 20.f; z <= boatZ + fogEnd; z += 5.f)
            land.zs.push_back(z);
        land.Measure(grass);
        // The sky's wall would hide whatever lies beyond it: it keeps beyond the fog's reach all round the boat.
        const engine::MeshBounds dome = sky->GetComponent<engine::MeshRenderer>()->bounds();
        EXPECT_GE(dome.extents.z - std::abs(boatZ - dome.center.z), fogEnd);
        int bare = 0, overRiver = 0, offBank = 0;
        std::string where[3];
        auto note = [&](int &count, std::string &first, float x, float z, float h) {
            if (count++ == 0)
                first = "at " + std::to_string(x) + ", " + std::to_string(z) + " height " + std::to_string(h);
        };
        for (size_t iz = 0; iz < land.zs.size(); ++iz)
            for (size_t ix = 0; ix < land.xs.size(); ++ix) {
                const float x = land.xs[ix], z = land.zs[iz], h = land.at(ix, iz);
                if (h == std::numeric_limits<float>::lowest())
                    note(bare, where[0], x, z, h);
                else if (std::abs(x) <= 12.f && h > water)
                    note(overRiver, where[1], x, z, h);
                else if (x >= bank.min().x && x <= bank.max().x && z <= bank.max().z &&
                         std::abs(h - bank.max().y) > 0.05f)
                    note(offBank, where[2], x, z, h);
            }
        EXPECT_EQ(bare, 0) << "nothing drawn " << where[0];
        EXPECT_EQ(overRiver, 0) << "land over the river " << where[1];
        EXPECT_EQ(offBank, 0) << "the walked bank drawn elsewhere " << where[2];
    }
    EXPECT_GT(rig->transform().position().z, 500.f) << "a long ride";
}

} // namespace
