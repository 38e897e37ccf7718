#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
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
        engine::GameObject *light = engine::GameObject::Find("ShowModelLight");
        ASSERT_NE(light, nullptr);
        ASSERT_GT(light->transform().childCount(), 0);
        EXPECT_NE(light->transform().GetChild(0).gameObject().GetComponent<engine::ParticleSystem>(), nullptr);
    }
}

} // namespace
