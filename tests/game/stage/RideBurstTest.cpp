// The ride spawners: duck and barrel streams around the duck anchor, bursts in the fly area, the river track's
// bursts by level flags, and the bullets' awards on ride targets.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/stage/BulletScript.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/GameManager.h"
#include "game/stage/HuntSceneManager.h"
#include "game/stage/Launch.h"
#include "game/stage/Wurenji.h"
#include "tests/game/stage/StageTestSupport.h"

using engine::GameObject;
using engine::ScriptedRandom;
using game::WaveManager;

namespace {

// Fixture for the spawner tests. SetUp builds a bare spawner, a boat 40 behind the origin and the
// two anchors, which start under the stage controller and move to the boat when the spawner is
// given them. Most tests start one loader on `wave` and step the engine until its coroutine has
// done its work. The two tests that load a scene use the scene's own WaveManager instead and make
// new anchors for it.
class RideBurstTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        wave = &MakeSpawner(nullptr);
        auto &boatObj = GameObject::Create("Boat");
        boatObj.transform().SetPosition(engine::Vector3(0.f, 0.f, -40.f));
        // The boat has to be set before the two area calls below, because they hang the anchors
        // under it.
        wave->boat = &boatObj.transform();
        auto &anchor = GameObject::Create("duckSpwanCenterPos", &gm->transform());
        auto &area = GameObject::Create("flyAnimalAREA", &gm->transform());
        gm->duckSpwanCenterPos = &anchor.transform();
        gm->flyAnimalAREA = &area.transform();
        wave->SetDuckAnimalArea(&anchor.transform());
        wave->SetFlyAnimalArea(&area.transform());
    }

    /// A template object with no target behaviour (the bursts report the missing behaviour and go on).
    engine::Ref<GameObject> Template(const char *name) { return engine::Ref<GameObject>(&GameObject::Create(name)); }

    // Steps an exact number of frames, for checks made at a fixed early moment. RunUntil instead
    // stops on a condition or at a time limit.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::StepFrame(stagetest::kStep);
    }

    WaveManager *wave = nullptr;
};

TEST_F(RideBurstTest, AnchorsRideOnTheBoat) {
    EXPECT_EQ(gm->duckSpwanCenterPos->parent(), wave->boat.Get());
    // The anchors were made at the default pose under another parent, so equal constants here show
    // that the handover writes the local pose as well as the parent.
    EXPECT_EQ(gm->duckSpwanCenterPos->localPosition(), WaveManager::kDuckAnchorPosition);
    EXPECT_EQ(gm->flyAnimalAREA->parent(), wave->boat.Get());
    EXPECT_EQ(gm->flyAnimalAREA->localPosition(), WaveManager::kFlyAreaPosition);
    EXPECT_EQ(gm->flyAnimalAREA->localScale(), WaveManager::kFlyAreaScale);
}

TEST_F(RideBurstTest, DucksDrawANewCountEveryWaveAndBarrelsKeepTheirs) {
    gm->duck = Template("鸭子");
    gm->Tongzi = Template("圆桶");
    // The scripted source hands out its numbers in call order, so the lists below must follow the
    // loader's draws exactly. Ints go count, then x and z per duck: 2, (-5, 3), (0, -10), then 1,
    // (-1, 8). Floats go height, then wait: -0.705 and 0.15 for the first duck, -0.701 and 12 for
    // the second.
    auto *rnd = engine::Random::SetSource(std::make_unique<ScriptedRandom>());
    // Ducks: wave 1 has 2 (x, z per duck), wave 2 has 1; waits after each, the last of a wave waits 12 s.
    rnd->Ints({2, -5, 3, 0, -10, 1, -1, 8}).Floats({-0.705f, 0.15f, -0.701f, 12.f, -0.709f, 12.f});
    engine::LogCapture log;
    wave->LoadDuck();
    Frames(2);
    // The first duck is placed at once and the second only after its 0.15 s wait, so two frames
    // must show exactly one.
    ASSERT_EQ(wave->spwanedDuck.size(), 1u);
    GameObject &first = *wave->spwanedDuck[0];
    EXPECT_EQ(first.transform().parent(), nullptr) << "a duck stays where it was put";
    // The drawn numbers are local to the anchor. TransformPoint turns them into the world position
    // that a duck without a parent must have.
    const engine::Vector3 expected = gm->duckSpwanCenterPos->TransformPoint(engine::Vector3(-5.f, -0.705f, 3.f));
    EXPECT_LT(glm::length(first.transform().position() - expected), 1e-3f);
    RunUntil([&] { return wave->spwanedDuck.size() == 2u; }, 1.f);
    EXPECT_EQ(wave->spwanedDuck.size(), 2u);
    // The limit of 13 s leaves one second over the 12 s wait that ends the first wave.
    RunUntil([&] { return wave->spwanedDuck.size() == 3u; }, 13.f);
    EXPECT_EQ(wave->spwanedDuck.size(), 3u);
    // Nothing left over means the 1 was drawn as the second wave's count and not as a position.
    EXPECT_EQ(rnd->PendingInts(), 0u);

    // Barrels: one count for every wave, a log line at the start of each.
    wave->StopAllCoroutines();
    // Ducks and barrels share this list and the random source. The duck coroutine is stopped first
    // so that its next wave can't take numbers meant for the barrels, and the cleared list makes
    // the later count of four mean barrels only.
    wave->spwanedDuck.clear();
    // One count and four x, z pairs make nine ints; a height and a wait for each of the four
    // barrels make eight floats.
    rnd->Ints({2, 0, 0, 0, 0, 0, 0, 0, 0}).Floats({-0.15f, 0.1f, -0.15f, 10.f, -0.15f, 0.1f, -0.15f, 10.f});
    wave->LoadTongzi();
    // The fourth barrel is due after 0.1 + 10 + 0.1 = 10.2 s, inside the 11 s limit.
    RunUntil([&] { return wave->spwanedDuck.size() == 4u; }, 11.f);
    EXPECT_EQ(wave->spwanedDuck.size(), 4u) << "the second wave has the first wave's two barrels";
    // If the second wave drew a count of its own, it would take one of the zeros meant for
    // positions and the numbers would no longer come out even.
    EXPECT_EQ(rnd->PendingInts(), 0u);
    const auto info = log.Texts(engine::LogLevel::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), "111111111111111111111111111111111111"), 2);
}

TEST_F(RideBurstTest, FlyAreaTargetsRideInTheAreaAndAreNotListedWithTheDucks) {
    gm->fengniao = Template("蜂鸟");
    gm->wurenjibazi = Template("无人机");
    engine::LogCapture log;
    wave->LoadFlyAnimal();
    EXPECT_TRUE(wave->loadFlyAnimal);
    wave->Loadwurenji();
    // The flag stays up while the bird burst runs and drops when it ends, so it serves as the end
    // signal. The drone was started alongside and must be there by then too.
    RunUntil([&] { return !wave->loadFlyAnimal; }, 10.f);
    EXPECT_FALSE(wave->loadFlyAnimal);
    engine::Transform &area = *gm->flyAnimalAREA;
    int birds = 0, drones = 0;
    for (engine::Transform *child : area.children()) {
        const engine::Vector3 p = child->localPosition();
        // Both kinds hang under the same area, so the clone's name is what tells them apart.
        if (child->name() == "蜂鸟(Clone)") {
            ++birds;
            EXPECT_EQ(child->localScale(), engine::Vector3(0.05f, 0.05f, 0.03f));
            EXPECT_LE(std::abs(p.x), area.localScale().x / 120.f + 1e-5f);
            EXPECT_FLOAT_EQ(p.z, -2.f);
        } else if (child->name() == "无人机(Clone)") {
            ++drones;
            // The left bound grows with the area's width while the right one is fixed at -0.5.
            // There is room between them only when the x scale is above 7, since 7 x 5 / 70 = 0.5.
            EXPECT_GE(p.x, area.localScale().x * -5.f / 70.f - 1e-5f);
            EXPECT_LE(p.x, -0.5f);
            EXPECT_FLOAT_EQ(p.z, -7.f);
        }
    }
    // No numbers are scripted in this test, so the bird count can only be held to its range.
    EXPECT_GE(birds, 3);
    EXPECT_LE(birds, 6);
    EXPECT_EQ(drones, 1);
    EXPECT_TRUE(wave->spwanedDuck.empty());
    bool announced = false;
    // The burst logs this line at error level even when it succeeds. `rfind` with position 0
    // matches only at the start of the line, so whatever follows the prefix is ignored.
    for (const auto &line : log.Texts(engine::LogLevel::Error))
        announced = announced || line.rfind("生成位置出去了或者在不能行走的地方", 0) == 0;
    EXPECT_TRUE(announced);
}

TEST_F(RideBurstTest, AMissingTemplateLogsOneErrorAndMakesNothing) {
    engine::LogCapture log;
    wave->LoadQIQIU2();
    wave->LoadQIQIU2();
    wave->LoadDirenkuaiting();
    // The condition is never true, so this simply lets a full second pass for the coroutines.
    RunUntil([] { return false; }, 1.f);
    EXPECT_TRUE(wave->spwanedDuck.empty());
    // Both flags are still up although nothing was spawned: a missing template does not clear
    // them.
    EXPECT_TRUE(wave->isLoadqiqiu && wave->loadkuaiting);
    const auto errors = log.Texts(engine::LogLevel::Error);
    // The quotes belong to the search text, so a message about a longer or shorter name, such as
    // QIQIU, is not counted. Two calls must still give one report.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string &l) { return l.find("\"QIQIU2\"") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string &l) { return l.find("\"KUAITING\"") != std::string::npos; }),
              1);
}

TEST_F(RideBurstTest, BoardHitPaysItsRingShowsItAndKeepsTheBullet) {
    // The ring's share is taken from this value, so 100 makes the score read as a percentage.
    wave->sumAttack = 100;
    auto &drone = GameObject::Create("无人机(Clone)");
    auto &owner = drone.AddComponent<game::Wurenji>();
    // The tag and collider sit on the child and Wurenji on its parent, so the hit has to find its
    // owner up the hierarchy.
    auto &board = GameObject::Create("Board", &drone.transform());
    board.SetTag("wurenji");
    board.transform().SetLocalPosition(engine::Vector3(0.f, 5.f, 0.f));
    auto &collider = board.AddComponent<engine::BoxCollider>();
    collider.SetSize(engine::Vector3(0.1f, 2.f, 2.f));
    auto &centre = GameObject::Create("bazicenter", &board.transform());
    // The centre has no offset from the board and so lies at (0, 5, 0), the point the ring
    // distance is measured from.
    owner.bazicenter = &centre.transform();
    auto &bullet = GameObject::Create("Bullet_Prefab").AddComponent<game::BulletScript>();
    auto &stuckTemplate = GameObject::Create("stuck");
    stuckTemplate.SetActive(false);
    bullet.bulletprefub = &stuckTemplate;
    // The bullet sits 0.15 above the centre, in front of the board: ring 0.1 to 0.2 pays trunc(0.34 x 100).
    bullet.transform().SetPosition(engine::Vector3(-1.f, 5.15f, 0.f));
    // The bullet is also 1 away along x, across the thin side of the board. Counting that would
    // give a distance of about 1.01, so a payout of 34 shows that only the offset within the
    // board's plane matters.
    bullet.HitedEffect(&collider);
    EXPECT_EQ(gm->NowScore(), 34);
    ASSERT_EQ(owner.swords.size(), 1u);
    EXPECT_EQ(owner.swords[0]->transform().parent(), &board.transform());
}

TEST_F(RideBurstTest, ShotDuckDiesAndKeepsTheBulletAsItsOwn) {
    auto &duckObj = GameObject::Create("鸭子(Clone)");
    duckObj.SetTag("Duck");
    auto &collider = duckObj.AddComponent<engine::BoxCollider>();
    auto &duck = duckObj.AddComponent<game::DuckAnimal>();
    // Starts the duck's life before the shot, as a spawn would.
    duck.SetDuckAnimal();
    auto &bullet = GameObject::Create("Bullet_Prefab").AddComponent<game::BulletScript>();
    auto &stuckTemplate = GameObject::Create("stuck");
    stuckTemplate.SetActive(false);
    bullet.bulletprefub = &stuckTemplate;
    bullet.HitedEffect(&collider);
    EXPECT_TRUE(duck.isDeath);
    ASSERT_TRUE(duck.sword);
    // Parented to the duck, the stuck bullet moves along with the body. A duck holds one in
    // `sword`, where a drone keeps a list.
    EXPECT_EQ(duck.sword->transform().parent(), &duckObj.transform());
}

TEST_F(RideBurstTest, TheRideStartsTheLevelsStreamsAndTheTrackItsSegmentBursts) {
    // Level 3 is a river level with ducks, barrels and hummingbirds.
    const auto &row = game::MyData::GetSceneDataByID(3);
    // The scene name below is fixed, so the test stops here if the level table no longer gives
    // this level scene 3.
    ASSERT_EQ(row.Scene, 3);
    // The level is chosen before the scene loads, so that the scene's objects start with the right
    // row.
    gm->SetNowLevel(3);
    engine::SceneManager::LoadScene("场景3H");
    Frames(2);
    ASSERT_TRUE(WaveManager::_instance && game::Launch::instance);
    WaveManager &w = *WaveManager::_instance;
    // The fixture's anchors went with the fixture's boat; the stage controller keeps new ones.
    gm->duckSpwanCenterPos = &GameObject::Create("duckSpwanCenterPos", &gm->transform()).transform();
    gm->flyAnimalAREA = &GameObject::Create("flyAnimalAREA", &gm->transform()).transform();
    gm->duck = Template("鸭子");
    gm->Tongzi = Template("圆桶");
    gm->fengniao = Template("蜂鸟");
    // Play hands the anchors to the boat; the launch then starts the streams.
    w.SetFlyAnimalArea(gm->flyAnimalAREA.Get());
    w.SetDuckAnimalArea(gm->duckSpwanCenterPos.Get());
    EXPECT_EQ(gm->flyAnimalAREA->parent(), w.boat.Get());
    game::Launch::instance->LaunchReadToStart();
    Frames(25);
    // The expectation is read from the level row, so it compares flags with behaviour in both
    // directions.
    EXPECT_EQ(row.Yazi == 1 || row.Yuantong == 1, !w.spwanedDuck.empty());
    // The second track step comes when the boat has passed two thirds of a segment.
    const float ride = 2.f / 3.f * 126.17f / game::Launch::instance->speed;
    // Two thirds of 126.17 is about 84.1 units; at a speed of 10, for example, that takes 8.4 s.
    // The extra second covers the burst's own start.
    RunUntil([&] { return gm->flyAnimalAREA->childCount() > 0; }, ride + 1.f);
    EXPECT_EQ(row.Xiaoniao == 1, gm->flyAnimalAREA->childCount() > 0);

    // Leaving the stage takes every floating and flying target back and the anchors off the boat.
    std::vector<engine::Ref<GameObject>> floating(w.spwanedDuck.begin(), w.spwanedDuck.end());
    // The copy is needed because the clean-up empties the spawner's list. An empty copy would let
    // the loop below pass without checking anything.
    ASSERT_FALSE(floating.empty());
    game::GameManager::Instance().Session().RideCleanUp();
    EXPECT_TRUE(w.spwanedDuck.empty());
    for (auto &target : floating) {
        // The reference must still be valid: targets are switched off and parked under the stage
        // controller at x = 1000, not destroyed.
        ASSERT_TRUE(target);
        EXPECT_FALSE(target->activeSelf());
        EXPECT_EQ(target->transform().parent(), &gm->transform());
        EXPECT_FLOAT_EQ(target->transform().position().x, 1000.f);
    }
    EXPECT_EQ(gm->flyAnimalAREA->parent(), &gm->transform());
    EXPECT_EQ(gm->duckSpwanCenterPos->parent(), &gm->transform());
    // Flying targets stay children of the area and are only switched off, unlike the floating
    // ones, which change parent.
    for (engine::Transform *flyer : gm->flyAnimalAREA->children())
        EXPECT_FALSE(flyer->gameObject().activeSelf());
}

} // namespace

namespace {

TEST_F(RideBurstTest, TheShippedTargetsRideWithoutErrors) {
    gm->SetNowLevel(9); // a river level with crates as well
    ASSERT_EQ(game::MyData::GetSceneDataByID(9).Scene, 3);
    engine::SceneManager::LoadScene("场景3H");
    Frames(2);
    ASSERT_TRUE(WaveManager::_instance && game::Launch::instance);
    gm->duckSpwanCenterPos = &GameObject::Create("duckSpwanCenterPos", &gm->transform()).transform();
    gm->flyAnimalAREA = &GameObject::Create("flyAnimalAREA", &gm->transform()).transform();
    // Each pair joins a template field of the stage controller with its prefab's name, so one loop
    // can fill all of them before the launch.
    const std::pair<engine::Ref<GameObject> *, const char *> templates[] = {{&gm->duck, "duck"},
                                                                            {&gm->QIQIU, "QIQIU"},
                                                                            {&gm->QIQIU_xiangzi, "QIQIU_xiangzi"},
                                                                            {&gm->QIQIU2, "QIQIU2"},
                                                                            {&gm->Tongzi, "Tongzi"},
                                                                            {&gm->fengniao, "fengniao"},
                                                                            {&gm->KUAITING, "KUAITING"},
                                                                            {&gm->KUAITING_jiuping, "KUAITING_jiuping"},
                                                                            {&gm->wurenjibazi, "wurenjibazi"}};
    // `field` is a copied pointer, but writing through it still sets the controller's own member.
    for (auto [field, name] : templates) {
        *field = engine::Resources::Load<GameObject>(std::string("Prefabs/Ride/") + name);
        ASSERT_TRUE(*field) << name;
    }
    // Capturing starts after the scene and prefabs have loaded, so only what is logged from the
    // launch onwards is judged.
    engine::LogCapture log;
    game::Launch::instance->LaunchReadToStart();
    // Runs the full 20 s, since the condition never holds.
    RunUntil([] { return false; }, 20.f);
    EXPECT_FALSE(WaveManager::_instance->spwanedDuck.empty());
    // The hummingbird burst announces itself as an error; a first read of the settings finds no save file.
    for (const auto &line : log.Texts(engine::LogLevel::Error))
        if (line.rfind("生成位置出去了或者在不能行走的地方", 0) != 0 && line.rfind("save file ", 0) != 0)
            ADD_FAILURE() << line;
}

} // namespace
