// The jumping fish: its model, hits and death, the surface sensor, the spawner's jump step, and a river stage.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "game/foundation/save/SaveData.h"
#include "game/stage/BirdBase.h"
#include "game/stage/BulletScript.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/RiverSurfaceCheck.h"
#include "game/stage/SuccessPanel.h"
#include "tests/game/stage/StageTestSupport.h"

using game::BirdBase;
using game::MyData;
using game::RiverSurfaceCheck;
using game::WaveManager;

namespace {

constexpr int kSalmon = 7;

// Sets up the spawner, the fish and the river surface by hand, so a test can drive a single step
// of the jump cycle: a hidden fish waits in the spawner's list, is shown when it leaps, and
// returns to the list when it falls back.
class FishTest : public stagetest::StageTest {
  protected:
    /// A spawner with a fish box and the jump markers under a fish parent, as a river scene has them.
    WaveManager &MakeRiverSpawner() {
        WaveManager &w = MakeSpawner(nullptr);
        auto &box = engine::GameObject::Create("FishArea");
        box.transform().SetPosition(engine::Vector3(0.f, -0.2f, 40.f));
        box.transform().SetLocalScale(engine::Vector3(16.f, 0.4f, 40.f));
        w.scenesize = &box;
        auto &parent = engine::GameObject::Create("FishParent");
        w.fishParant = &parent.transform();
        auto marker = [&](const char *name, engine::Vector3 p) {
            auto &m = engine::GameObject::Create(name, &parent.transform());
            m.transform().SetLocalPosition(p);
            return engine::Ref<engine::Transform>(&m.transform());
        };
        // These markers bound the place of a leap: left and right give x from -6 to 6, and the two
        // Botton markers give z from 25 to 45 and the base height 0.1. The jump test repeats these
        // numbers as its limits, so both must change together.
        w.fishComesOutLeft1 = marker("L1", {-6.f, 0.f, 30.f});
        w.fishComesOutRight1 = marker("R1", {6.f, 0.f, 30.f});
        w.fishComesOutBotton = marker("B1", {0.f, 0.1f, 25.f});
        w.fishComesOutBotton2 = marker("B2", {0.f, 0.1f, 45.f});
        w.fishComesOutUp = marker("U1", {0.f, 0.1f, 70.f});
        w.fishComesOutUp2 = marker("U2", {0.f, 0.1f, 50.f});
        w.fishComeOutLookAt = marker("Look", {0.f, 0.1f, 60.f});
        return w;
    }

    /// A fish built from the shipped holder and an animal row (the Salmon's by default), hidden as the spawner
    /// leaves it.
    BirdBase &MakeFish(WaveManager &w, int maxHp = 30, int id = kSalmon) {
        BirdBase *fish = &MakeShippedFish(maxHp, id);
        engine::GameObject &holder = Holder(*fish);
        holder.SetActive(false);
        // The holder is shrunk and not the fish, so the fish's own local scale still equals the
        // size in its row, which the model test compares.
        holder.transform().SetLocalScale(holder.transform().localScale() * 0.2f);
        w.fishes.emplace_back(fish);
        return *fish;
    }

    // Works only while the fish is in its holder: death takes it out and leaves it with no parent.
    // Take the holder before the kill if it is needed later.
    static engine::GameObject &Holder(BirdBase &fish) { return fish.transform().parent()->gameObject(); }

    engine::GameObject &MakeSurface() {
        auto &s = engine::GameObject::Create("River");
        // The sensor reacts to this tag; a collider without it, such as the rock in the sensor
        // test, is not counted as a crossing.
        s.SetTag(RiverSurfaceCheck::kSurfaceTag);
        s.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
        return s;
    }
};

TEST_F(FishTest, ModelIsBuiltFromTheFishResources) {
    WaveManager &w = MakeRiverSpawner();
    BirdBase &fish = MakeFish(w);
    ASSERT_TRUE(fish.modelfather);
    engine::Transform &father = fish.modelfather->transform();
    ASSERT_GE(father.childCount(), 2);
    EXPECT_EQ(father.GetChild(0).name(), BirdBase::kHeadBone);
    ASSERT_TRUE(fish.head);
    EXPECT_EQ(fish.head->transform().parent(), &father.GetChild(0)) << "the head collider hangs under the head bone";
    ASSERT_TRUE(fish.anm);
    EXPECT_FLOAT_EQ(fish.anm->speed(), 3.f);
    ASSERT_TRUE(fish.mat);
    EXPECT_EQ(fish.mat->shader()->name(), "toutie");
    EXPECT_TRUE(fish.body());
    EXPECT_FLOAT_EQ(fish.transform().localScale().x, MyData::GetEnemyDataByID(kSalmon)->size);
    EXPECT_FLOAT_EQ(fish.wanderSpeed, MyData::GetEnemyDataByID(kSalmon)->speed);
    EXPECT_EQ(fish.GetInfo(), "SALMON\n150");
    EXPECT_EQ(fish.CurrentHp(), 30);
    ASSERT_TRUE(fish.lookatobj);
    EXPECT_EQ(fish.lookatobj->transform().parent(), &fish.transform());
}

// Every animal of the table, the ground animals included, can leap from the river and swim in the aquarium: each has
// its model (head bone first, a shaped mesh), its swim clip and its texture in the fish folder.
TEST_F(FishTest, EveryAnimalHasItsFishModelClipAndTexture) {
    WaveManager &w = MakeRiverSpawner();
    ASSERT_GT(MyData::EnemyMaxCount(), 7);
    // Ids may have gaps, so the loop runs up to and including the highest id and passes over those
    // without a row.
    for (int id = 0; id <= MyData::EnemyMaxID(); ++id) {
        const game::MyEnemyData *row = MyData::GetEnemyDataByID(id);
        if (!row)
            continue;
        SCOPED_TRACE(row->name);
        // The capture has to exist before the fish is built, so that errors logged while its
        // resources load are seen. A new one for each row keeps an error with the animal that
        // caused it.
        engine::LogCapture log;
        BirdBase &fish = MakeFish(w, 30, id);
        EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
        ASSERT_TRUE(fish.modelfather);
        engine::Transform &father = fish.modelfather->transform();
        ASSERT_GE(father.childCount(), 2);
        EXPECT_EQ(father.GetChild(0).name(), BirdBase::kHeadBone);
        ASSERT_TRUE(fish.head);
        EXPECT_EQ(fish.head->transform().parent(), &father.GetChild(0));
        ASSERT_TRUE(fish.body());
        auto *filter = fish.body()->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_TRUE(filter->sharedMesh) << "a shaped model, not a primitive";
        EXPECT_GT(filter->sharedMesh->vertices().size(), 100u);
        ASSERT_TRUE(fish.mat);
        EXPECT_EQ(fish.mat->shader()->name(), "toutie");
        EXPECT_TRUE(fish.mat->GetTexture("_Albedo"));
        ASSERT_TRUE(fish.anm);
    }
}

TEST_F(FishTest, HitsSpeedTheFishUpAndTheKillPaysOnce) {
    WaveManager &w = MakeRiverSpawner();
    std::vector<int> reports;
    w.OnDeathEvent = [&](int v) { reports.push_back(v); };
    BirdBase &fish = MakeFish(w);
    engine::GameObject &holder = Holder(fish);
    holder.SetActive(true);
    engine::Engine::StepFrame(stagetest::kStep);

    engine::RaycastHit hit;
    hit.point = engine::Vector3(1.f, 2.f, 3.f);
    fish.Attacked(10, hit);
    EXPECT_EQ(fish.CurrentHp(), 20);
    EXPECT_FLOAT_EQ(fish.addspeedtime, BirdBase::kHitBurst);
    EXPECT_EQ(fish.behit.point, hit.point);
    engine::Engine::StepFrame(stagetest::kStep);
    EXPECT_FLOAT_EQ(fish.swimspeed, BirdBase::kBurstFactor * fish.wanderSpeed);
    // The hit takes health from 20 to 19. The frame before has used up part of the burst, so a
    // full value here means the time is set anew, not added to.
    fish.Attacked(1, hit); // a second hit within the burst starts it again
    EXPECT_FLOAT_EQ(fish.addspeedtime, BirdBase::kHitBurst);

    // 100 against the 19 left would give -81; the health stops at 0.
    fish.Attacked(100, hit);
    EXPECT_EQ(fish.CurrentHp(), 0);
    EXPECT_TRUE(fish.isDeath);
    EXPECT_EQ(fish.state(), game::AnimalState::die);
    EXPECT_EQ(fish.staten, game::fish_state::die);
    EXPECT_EQ(gm->NowScore(), 150);
    EXPECT_EQ(reports, std::vector<int>{150});
    EXPECT_EQ(fish.transform().parent(), nullptr) << "a killed fish leaves its holder";
    EXPECT_TRUE(fish.rig);
    engine::Engine::StepFrame(stagetest::kStep);
    EXPECT_EQ(fish.GetComponent<engine::CapsuleCollider>(), nullptr);

    // Neither another hit nor a direct call to Death may pay again: the score stays at 150 and the
    // number of reports at 1.
    fish.Attacked(10, hit);
    fish.Death();
    EXPECT_EQ(gm->NowScore(), 150);
    EXPECT_EQ(reports.size(), 1u);

    // Having left the holder, the dead fish is not hidden with it.
    holder.SetActive(false);
    EXPECT_TRUE(fish.gameObject().activeInHierarchy());
}

TEST_F(FishTest, SplashGrowsWithTheJumpDepth) {
    struct Case {
        float depth, scale;
    };
    auto &sensor = engine::GameObject::Create("Sensor").AddComponent<RiverSurfaceCheck>();
    // The three points lie on one line, 1 + (depth + 0.15) / 0.13. For -0.085 that is 1 + 0.065 /
    // 0.13 = 1.5, halfway between the ends. The jump step takes its depth from the same range.
    for (Case c : {Case{-0.15f, 1.f}, Case{-0.02f, 2.f}, Case{-0.085f, 1.5f}}) {
        sensor.SetWaterEffectScale(c.depth);
        EXPECT_NEAR(sensor.WATERscaleEffect, c.scale, 1e-5f) << c.depth;
    }
}

TEST_F(FishTest, SensorHandsALiveFishBackOnTheSecondCrossingOnly) {
    WaveManager &w = MakeRiverSpawner();
    BirdBase &live = MakeFish(w);
    BirdBase &dead = MakeFish(w);
    // MakeFish put both fish in the waiting list; with it emptied, a fish found there later came
    // back through the sensor.
    w.fishes.clear();
    auto &surface = MakeSurface();
    auto &other = engine::GameObject::Create("Rock").AddComponent<engine::BoxCollider>();
    auto &collider = *surface.GetComponent<engine::BoxCollider>();

    for (BirdBase *fish : {&live, &dead}) {
        Holder(*fish).SetActive(true);
        auto *sensor = fish->GetComponentInChildren<RiverSurfaceCheck>(true);
        ASSERT_NE(sensor, nullptr);
        sensor->currentFish = fish;
        sensor->OnTriggerEnter(other); // not the river: nothing counts
        EXPECT_EQ(sensor->hitRiverSURFACETimes, 0);
        sensor->OnTriggerEnter(collider);
        EXPECT_EQ(sensor->hitRiverSURFACETimes, 1);
        EXPECT_TRUE(Holder(*fish).activeSelf());
    }
    engine::RaycastHit hit;
    // Killed between its first and second crossing, as if shot in mid-air, so the second crossing
    // meets one live and one dead fish.
    dead.Attacked(1000, hit);

    auto *liveSensor = live.GetComponentInChildren<RiverSurfaceCheck>(true);
    // The second crossing ends the leap: the holder is hidden, the count goes back to 0 for the
    // next leap and the fish joins the waiting list again.
    liveSensor->OnTriggerEnter(collider);
    EXPECT_FALSE(Holder(live).activeSelf());
    EXPECT_EQ(liveSensor->hitRiverSURFACETimes, 0);
    ASSERT_EQ(w.fishes.size(), 1u);
    EXPECT_EQ(w.fishes.front().Get(), &live);

    auto *deadSensor = dead.GetComponentInChildren<RiverSurfaceCheck>(true);
    deadSensor->OnTriggerEnter(collider);
    EXPECT_EQ(w.fishes.size(), 1u) << "a dead fish never returns";
    EXPECT_EQ(w.deathFishIndex, std::vector<int>{0});
    EXPECT_TRUE(dead.gameObject().activeInHierarchy());
}

TEST_F(FishTest, JumpStepLaunchesOneWaitingFishAfterTheCountdown) {
    WaveManager &w = MakeRiverSpawner();
    BirdBase &fish = MakeFish(w);
    engine::GameObject &holder = Holder(fish);

    w.FishComeOutStep(5.f);
    EXPECT_TRUE(w.fishes.size() == 1u && !holder.activeSelf()) << "no jump before Play";

    w.isFishComeOut = true;
    // The 5 s before Play did not count. 0.9 s is too short and 0.9 + 0.2 = 1.1 s is enough, so
    // the first wait ends between the two.
    w.FishComeOutStep(0.9f);
    EXPECT_FALSE(holder.activeSelf());
    w.FishComeOutStep(0.2f);
    ASSERT_TRUE(holder.activeSelf());
    EXPECT_TRUE(w.fishes.empty());
    EXPECT_EQ(w.tempFish.Get(), &fish);
    EXPECT_EQ(holder.transform().parent(), w.fishParant.Get());
    const engine::Vector3 p = holder.transform().localPosition();
    EXPECT_TRUE(p.x >= -6.f && p.x <= 6.f && p.z >= 25.f && p.z <= 45.f) << p.x << " " << p.z;
    // The start height is the marker's 0.1 plus a depth from -0.15 to -0.02, so from -0.05 to
    // 0.08. The look-at marker is moved to the same height, and that range of depths matches the
    // splash scale of 1 to 2 checked below.
    EXPECT_TRUE(p.y >= 0.1f - 0.15f - 1e-5f && p.y <= 0.1f - 0.02f + 1e-5f) << p.y;
    EXPECT_NEAR(w.fishComeOutLookAt->localPosition().y, p.y, 1e-5f);
    EXPECT_GE(w.fishComeOutTime, 0.2f);
    EXPECT_LE(w.fishComeOutTime, 0.3f);
    auto *sensor = fish.GetComponentInChildren<RiverSurfaceCheck>(true);
    EXPECT_EQ(sensor->currentFish.Get(), &fish);
    EXPECT_GE(sensor->WATERscaleEffect, 1.f);
    EXPECT_LE(sensor->WATERscaleEffect, 2.f);

    // With every fish in the air the countdown runs below zero; a fish that comes back jumps on the next step.
    w.FishComeOutStep(1.f);
    // From a wait of 0.2 to 0.3 s, a step of 1 s leaves -0.8 to -0.7. The countdown stays overdue,
    // which is why a step of just 0.02 s launches the fish once it is back.
    EXPECT_LT(w.fishComeOutTime, 0.f);
    holder.SetActive(false);
    w.fishes.emplace_back(&fish);
    w.FishComeOutStep(0.02f);
    EXPECT_TRUE(holder.activeSelf());
    EXPECT_TRUE(w.fishes.empty());
}

TEST_F(FishTest, BulletsHurtTheBodyOnceAndTheHeadTwice) {
    WaveManager &w = MakeRiverSpawner();
    BirdBase &fish = MakeFish(w, 100);
    Holder(fish).SetActive(true);
    auto &bullet = engine::GameObject::Create("Bullet_Prefab").AddComponent<game::BulletScript>();
    bullet.Power = 10;
    bullet.HitedEffect(fish.GetComponent<engine::CapsuleCollider>());
    EXPECT_EQ(fish.CurrentHp(), 90);
    EXPECT_FLOAT_EQ(fish.addspeedtime, BirdBase::kHitBurst);
    // The head doubles the bullet's power: 100 - 10 = 90 after the body hit, then 90 - 2 * 10 =
    // 70.
    bullet.HitedEffect(fish.head->GetComponent<engine::SphereCollider>());
    EXPECT_EQ(fish.CurrentHp(), 70);
}

class RiverStageTest : public stagetest::StageTest {
  protected:
    // An in-memory record: the stage reads the saved game, and the home data folder is no test's to use.
    void SetUp() override {
        StageTest::SetUp();
        game::SaveData::SetInstance(game::SaveData{});
    }
    void TearDown() override {
        StageTest::TearDown();
        game::SaveData::ResetInstance();
    }
    WaveManager &LoadRiverLevel(int level) {
        gm->SetNowLevel(level);
        engine::SceneManager::LoadScene("场景3H");
        engine::Engine::StepFrame(stagetest::kStep);
        engine::Engine::StepFrame(stagetest::kStep);
        EXPECT_TRUE(WaveManager::_instance);
        return *WaveManager::_instance;
    }
};

TEST_F(RiverStageTest, FishLeapThroughTheSurfaceAndComeBack) {
    int level = 0;
    // Takes the lowest of the levels 1 to 30 that is set in scene 3. The search starts at 1, so 0
    // can stand for none found.
    for (int id = 1; id <= 30 && !level; ++id)
        if (MyData::GetSceneDataByID(id).Scene == 3)
            level = id;
    ASSERT_NE(level, 0);
    WaveManager *spawner = nullptr;
    // Whether a loaded level has waiting fish depends on the random draws, so up to 20 seeds are
    // tried until one does. The source is set before the load, because the fish are chosen while
    // the level starts.
    for (int seed = 1; seed <= 20 && !(spawner && !spawner->fishes.empty()); ++seed) {
        engine::Random::SetSource(std::make_unique<engine::DefaultRandomSource>(seed));
        spawner = &LoadRiverLevel(level);
    }
    ASSERT_TRUE(spawner && !spawner->fishes.empty());
    WaveManager &w = *spawner;
    for (const auto &f : w.fishes)
        EXPECT_FALSE(f->transform().parent()->gameObject().activeSelf());

    engine::LogCapture log;
    w.isFishComeOut = true;
    int jumps = 0, returns = 0;
    size_t waiting = w.fishes.size();
    for (int frame = 0; frame < 500; ++frame) {
        engine::Engine::StepFrame(stagetest::kStep);
        // Leaps are read from the size of the list: a fish that leaps leaves it and one that falls
        // back rejoins. A leap and a return in the same frame cancel out, so the counts are lower
        // bounds, which is enough for checks against 0.
        if (w.fishes.size() < waiting)
            ++jumps;
        if (w.fishes.size() > waiting)
            ++returns;
        waiting = w.fishes.size();
    }
    EXPECT_GT(jumps, 0);
    EXPECT_GT(returns, 0) << "a leaping fish falls back through the surface and waits again";
    for (const auto &line : log.Texts(engine::LogLevel::Error))
        ADD_FAILURE() << line;
}

TEST_F(RiverStageTest, KillingEveryCountedCreatureEarnsThreeStars) {
    int level = 0;
    for (int id = 1; id <= 30 && !level; ++id)
        if (MyData::GetSceneDataByID(id).Scene == 3)
            level = id;
    WaveManager &w = LoadRiverLevel(level);
    ASSERT_GT(w.sumAttack, 0);
    engine::RaycastHit hit;
    // The loop runs over a copy, so a kill that changes the spawner's list cannot upset it.
    for (const auto &f : std::vector<engine::Ref<BirdBase>>(w.fishes))
        if (f)
            f->Attacked(100000, hit);
    // Small ground animals are passed over here, so the three stars have to be reached without a
    // direct hit on them.
    for (engine::GameObject *go : w.GetAllEnemy())
        if (auto *a = go->GetComponent<game::GroundAniBase>(); a && !a->isSmall)
            a->Attacked(100000);
    // The condition never holds, so this just lets 0.5 s pass before the score is read.
    RunUntil([&] { return false; }, 0.5f);
    EXPECT_EQ(game::SuccessPanel::StarsFor(gm->NowScore(), w.sumAttack), 3) << gm->NowScore() << " of " << w.sumAttack;
}

} // namespace
