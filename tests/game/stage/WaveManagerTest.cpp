#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "game/stage/GroundAniBase.h"
#include "tests/game/stage/StageTestSupport.h"

using engine::ScriptedRandom;
using game::GroundAniBase;
using game::WaveManager;

namespace {

struct PickCase {
    const char *label;
    int level;
    std::vector<int> ints;
    std::vector<float> floats;
    int sumAttack;
    std::vector<std::string> animals; // children of the spawner, in order; "(little)" marks a companion
};

class WaveManagerTest : public stagetest::StageTest {
  protected:
    WaveManager &Spawn(int level, engine::GameObject *ground, float startYaw = 0.f, bool river = true) {
        gm->SetNowLevel(level);
        WaveManager &w = MakeSpawner(ground);
        // A river stage carries the parent its fish leap under; a land stage has none.
        if (river)
            w.fishParant = &engine::GameObject::Create("fishParant").transform();
        auto &start = engine::GameObject::Create("StartPoint");
        start.transform().SetPosition(engine::Vector3(0.f, 0.f, -40.f));
        start.transform().SetEulerAngles(engine::Vector3(0.f, startYaw, 0.f));
        w.M_Start(&start.transform());
        return w;
    }
    static std::vector<std::string> Animals(const WaveManager &w) {
        std::vector<std::string> out;
        for (engine::GameObject *go : w.GetAllEnemy()) {
            auto *a = go->GetComponent<GroundAniBase>();
            out.push_back(a->englishName() + (a->isSmall ? " (little)" : ""));
        }
        return out;
    }
};

TEST_F(WaveManagerTest, PicksAnimalsAndScoreBasisPerLevelRow) {
    const PickCase cases[] = {
        // Level 1 (atkMax 1, 3 picks, scale 1): a Bear (atk 6) is drawn again; the Deer's companion draw says no.
        {"ground animals", 1, {0, 10, 1, 20, 9, 5, 0, 30}, {}, 400, {"Rabbit", "Deer", "Rabbit"}},
        // Level 3 (scale 1.2): a little Salmon uses no pick and does not count; the next fish always counts,
        // the Stingray is never picked, the Deer brings a companion (no further companion draw for the Rabbit).
        {"fish and companion",
         3,
         {7, 30, 2, 7, 3, 9, 1, 0, 2, 0, 5, 0, 0},
         {0.7f, 10.f, 20.f, 35.f, 0.8f}, // share, the two fish's swim start-up waits, companion
         540,
         {"Deer", "Deer (little)", "Rabbit"}},
        // Level 4 (atkMax 2, scale 1): Fox and Rabbit, then a Salmon that counts.
        {"counted fish", 4, {2, 0, 0, 0, 7, 80, 1}, {10.f}, 500, {"Fox", "Rabbit"}},
    };
    for (const PickCase &c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        auto *rnd = engine::Random::SetSource(std::make_unique<ScriptedRandom>());
        for (int v : c.ints)
            rnd->Ints({v});
        for (float v : c.floats)
            rnd->Floats({v});
        engine::GameObject &ground = MakeGround();
        WaveManager &w = Spawn(c.level, &ground);
        EXPECT_EQ(w.sumAttack, c.sumAttack);
        EXPECT_EQ(Animals(w), c.animals);
        EXPECT_EQ(rnd->PendingInts(), 0u);
        EXPECT_EQ(rnd->PendingFloats(), 0u);
        TearDown();
    }
}

TEST_F(WaveManagerTest, ALandStageDrawsAgainWhenItDrawsAFish) {
    auto *rnd = engine::Random::SetSource(std::make_unique<ScriptedRandom>());
    // Level 1 on land: the Salmon (atk 1 fits) cannot leap there, so three Rabbits count.
    rnd->Ints({7, 0, 10, 0, 20, 7, 0, 30});
    engine::GameObject &ground = MakeGround();
    WaveManager &w = Spawn(1, &ground, 0.f, false);
    EXPECT_EQ(Animals(w), (std::vector<std::string>{"Rabbit", "Rabbit", "Rabbit"}));
    EXPECT_EQ(w.sumAttack, 300);
    EXPECT_TRUE(w.fishes.empty());
    EXPECT_EQ(rnd->PendingInts(), 0u);
}

TEST_F(WaveManagerTest, CompanionTakesScaledHitPointsAndAddsNothing) {
    auto *rnd = engine::Random::SetSource(std::make_unique<ScriptedRandom>());
    // Level 5: Deer with a companion at bodyscale 0.75, then three Rabbits.
    rnd->Ints({1, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0}).Floats({40.f, 0.75f});
    engine::GameObject &ground = MakeGround();
    WaveManager &w = Spawn(5, &ground);
    auto animals = w.GetAllEnemy();
    ASSERT_EQ(animals.size(), 5u);
    auto *companion = animals[1]->GetComponent<GroundAniBase>();
    ASSERT_TRUE(companion->isSmall);
    EXPECT_EQ(companion->maxHP(), 60); // 0.75 x 80
    EXPECT_EQ(companion->money(), 150);
    EXPECT_EQ(companion->GetInfo(), "DEER  (little)\n150");
    EXPECT_FLOAT_EQ(animals[1]->transform().localScale().x, 0.75f);
    EXPECT_EQ(w.sumAttack, 200 + 3 * 100);
}

TEST_F(WaveManagerTest, CompanionWithoutGroundIsLeftOutWithOneErrorLine) {
    auto *rnd = engine::Random::SetSource(std::make_unique<ScriptedRandom>());
    rnd->Ints({1, 0, 0}); // Deer, yaw, companion yes
    for (int i = 0; i < WaveManager::kMaxCompanionTries; ++i)
        rnd->Ints({0}).Floats({35.f});
    rnd->Ints({0, 0, 0, 0}); // two Rabbits
    engine::LogCapture log;
    WaveManager &w = Spawn(1, nullptr); // no ground: every downward ray misses
    EXPECT_EQ(w.GetAllEnemy().size(), 3u);
    int placementErrors = 0;
    for (const auto &line : log.Texts(engine::LogLevel::Error))
        if (line.find("生成位置出去了") != std::string::npos)
            ++placementErrors;
    EXPECT_EQ(placementErrors, 1);
}

std::string ReadContent(const std::string &path) {
    std::ifstream in(std::string(WILDSHOT_CONTENT_DIR) + "/" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(WaveManagerTest, LevelWithoutAFittingAnimalCreatesNothing) {
    const std::string enemies =
        "EnemyID,ATK,Name,ChineseName,FleepRatio,AtkRatio,Hp,Bird,Des,EnglishName,Money,Big,Size,Img,Skin,Swim,Speed\n"
        "0,5,Bear,熊,10,80,220,0,d,Bear,900,1,1,Bear.png,Bear-skin.json,Bear-swim.json,0\n"
        "1,1,Stingray,黄貂鱼,0,0,50,1,d,Stingray,300,0,1,S.png,黄貂鱼-skin.json,S-swim.json,3\n";
    game::MyData::LoadFromTexts(enemies, ReadContent("Datas/ScendData.csv"), ReadContent("Datas/WeaponData.csv"));
    engine::LogCapture log;
    WaveManager &w = Spawn(1, nullptr);
    EXPECT_EQ(w.sumAttack, 0);
    EXPECT_TRUE(w.GetAllEnemy().empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    game::MyData::ResetForTests();
}

TEST_F(WaveManagerTest, EndActionsDoNothingOutsideAStageInPlay) {
    WaveManager &w = MakeSpawner(nullptr);
    for (auto state : {game::GameState::Menu, game::GameState::Success}) {
        gm->gameState = state;
        engine::LogCapture log;
        w.MainEndAction();
        w.CompanionEndAction();
        EXPECT_EQ(gm->gameState, state);
        EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    }
}

TEST_F(WaveManagerTest, EndActionsEndTheStageOnce) {
    WaveManager &w = MakeSpawner(nullptr);
    gm->gameState = game::GameState::Battle;
    engine::LogCapture log;
    EXPECT_THROW(w.MainEndAction(), engine::MissingReferenceException); // no gun rig to tilt in this test
    EXPECT_EQ(gm->gameState, game::GameState::Die);
    ASSERT_FALSE(log.Texts(engine::LogLevel::Error).empty());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).front(), "游戏结束");
    size_t lines = log.Texts(engine::LogLevel::Error).size();
    w.MainEndAction();
    w.CompanionEndAction();
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), lines) << "a second attack in the same stage changes nothing";
}

} // namespace

namespace {

TEST_F(WaveManagerTest, AStageWalksOnItsSceneryAroundItsRocks) {
    gm->SetNowLevel(1);
    engine::SceneManager::LoadScene("场景1H");
    engine::Engine::StepFrame(stagetest::kStep);
    engine::Engine::StepFrame(stagetest::kStep);
    auto mesh = engine::NavMesh::GetActive();
    ASSERT_TRUE(mesh);
    engine::NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({0.f, 0.f, -30.f}, hit, 0.5f)) << "open ground is walkable";
    // Rock3 of this scene stands at (-50, -20) and is 5 wide.
    EXPECT_FALSE(mesh->SamplePosition({-50.f, 0.f, -20.f}, hit, 1.f)) << "a rock is not";

    engine::SceneManager::LoadScene("场景2H");
    engine::Engine::StepFrame(stagetest::kStep);
    engine::Engine::StepFrame(stagetest::kStep);
    EXPECT_TRUE(engine::NavMesh::GetActive());
    EXPECT_NE(engine::NavMesh::GetActive(), mesh) << "the next stage walks on its own scenery";
}

// The stages read the meshes baked beside their scenes: a stale bake (the scenery changed and
// scripts/bake-navmeshes was not run) would build at every load and say so here.
TEST_F(WaveManagerTest, EveryStageReadsTheMeshBakedFromItsScenery) {
    for (int level = 1; level <= 3; ++level) {
        const std::string scene = "场景" + std::to_string(level) + "H";
        SCOPED_TRACE(scene);
        gm->SetNowLevel(level);
        engine::LogCapture log;
        engine::SceneManager::LoadScene(scene);
        engine::Engine::StepFrame(stagetest::kStep);
        engine::Engine::StepFrame(stagetest::kStep);
        EXPECT_TRUE(engine::NavMesh::GetActive());
        EXPECT_FALSE(log.ContainsPart("NavMeshBuilder")) << "run scripts/bake-navmeshes after changing the scenery";
    }
}

} // namespace
