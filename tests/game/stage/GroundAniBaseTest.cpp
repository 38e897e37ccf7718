#include <cmath>

#include "engine/core/Debug.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Instantiate.h"
#include "game/stage/GroundAniBase.h"
#include "tests/game/stage/StageTestSupport.h"

using game::AnimalState;
using game::GroundAniBase;

namespace {

const engine::Vector3 kPlayer{0.f, 0.f, -40.f};

// A Boar (atk 3, flee 30 %, attack 60 %, 120 hp, worth 400) wandering in front of a player at (0, 0, -40).
class GroundAniBaseTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        ground = &MakeGround();
        spawner = &MakeSpawner(ground);
        gm->SetNowLevel(7);
        auto templ = engine::Resources::Load<engine::GameObject>("EnemyPrefab/My/GroundAnimal/Boar_fixed");
        ASSERT_TRUE(templ);
        engine::GameObject &go = engine::Instantiate(*templ, &spawner->transform(), true);
        boar = go.GetComponent<GroundAniBase>();
        ASSERT_NE(boar, nullptr);
        boar->SetEnemyData(3, 30, 60, 120, 3, false, 1.f);
        boar->SetPosData(28, 48, kPlayer, 0.f, 30, 15, 5);
        boar->Init(engine::Vector3(0.f, 0.f, 0.f), [this] { ++ended; });
        spawner->OnDeathEvent = [this](int v) { kills.push_back(v); };
        engine::Engine::StepFrames(50, stagetest::kStep); // start-up: the agent joins the mesh, wandering begins
    }
    /// Hits the boar and lets the 0.2 s reaction pass.
    void Hit(int power) {
        boar->Attacked(power);
        engine::Engine::StepFrames(12, stagetest::kStep);
    }

    engine::GameObject *ground = nullptr;
    game::WaveManager *spawner = nullptr;
    GroundAniBase *boar = nullptr;
    int ended = 0;
    std::vector<int> kills;
};

TEST_F(GroundAniBaseTest, HitIntoTheFleeBandRunsAwayAndStandsStill) {
    ASSERT_EQ(boar->CurrentState(), AnimalState::wander);
    Hit(90); // 30 hp: at most F = 36
    EXPECT_EQ(boar->CurrentState(), AnimalState::flee);
    float startDistance = glm::length(boar->transform().position() - kPlayer);
    ASSERT_TRUE(RunUntil([&] { return boar->CurrentState() == AnimalState::still; }, 60.f));
    engine::Vector3 p = boar->transform().position();
    EXPECT_GT(glm::length(p - kPlayer), startDistance + 10.f) << "it ran away from the player";
    EXPECT_LE(std::abs(p.x), stagetest::kGroundHalf + 0.01f);
    EXPECT_LE(std::abs(p.z), stagetest::kGroundHalf + 0.01f);
    EXPECT_EQ(gm->attackinganimal, 0);
}

TEST_F(GroundAniBaseTest, ChargeReachesThePlayerAttacksAndEndsTheStage) {
    gm->gameState = game::GameState::Battle;
    gm->canShowDanger = false;
    Hit(60); // 60 hp: between F = 36 and A = 72
    EXPECT_EQ(boar->CurrentState(), AnimalState::runtoattack);
    EXPECT_EQ(gm->attackinganimal, 1);
    EXPECT_TRUE(boar->holdrunmessage);
    ASSERT_TRUE(RunUntil([&] { return boar->CurrentState() == AnimalState::attacking; }, 30.f));
    EXPECT_LE(glm::length(boar->transform().position() - kPlayer), 6.f);
    EXPECT_EQ(gm->attackinganimal, 0) << "the attack ends the charge";
    ASSERT_TRUE(RunUntil([&] { return ended > 0; }, 5.f));
    EXPECT_TRUE(gm->hasattacking) << "the stage controller got the \"attack\" message";
    EXPECT_EQ(ended, 1);
    boar->Attacked(500);
    engine::Engine::StepFrames(20, stagetest::kStep);
    EXPECT_EQ(boar->CurrentState(), AnimalState::attacking) << "attacking is final";
    EXPECT_EQ(boar->CurrentHp(), 60);
}

TEST_F(GroundAniBaseTest, KillScoresTheValueAndReportsIt) {
    gm->NowScore(10);
    boar->Attacked(100);
    boar->Attacked(100); // inside the 0.2 s window: one reaction, straight to death
    engine::Engine::StepFrames(12, stagetest::kStep);
    EXPECT_EQ(boar->CurrentState(), AnimalState::die);
    EXPECT_EQ(boar->CurrentHp(), 0);
    EXPECT_EQ(gm->NowScore(), 410);
    EXPECT_EQ(kills, std::vector<int>{400});
    boar->Attacked(5);
    EXPECT_EQ(boar->CurrentHp(), 0) << "a dead animal takes no damage";
    float y = boar->transform().position().y;
    engine::Engine::StepFrames(400, stagetest::kStep);
    EXPECT_LT(boar->transform().position().y, y - 2.5f) << "the body sinks";
}

// The hit and death clips raise the model's puff of fur and blood, so a shot that lands shows where it struck.
TEST_F(GroundAniBaseTest, HitAndKillShowTheHitPuff) {
    engine::Transform *puffNode = boar->transform().Find("HitPuff");
    ASSERT_NE(puffNode, nullptr);
    auto *puff = puffNode->gameObject().GetComponent<engine::ParticleSystem>();
    ASSERT_NE(puff, nullptr);
    EXPECT_FALSE(puff->IsAlive()) << "nothing shows before a hit";
    boar->Attacked(10);
    EXPECT_TRUE(RunUntil([&] { return puff->IsAlive(); }, 1.f)) << "a hit that leaves it alive";
    engine::Engine::StepFrames(120, stagetest::kStep);
    ASSERT_FALSE(puff->IsAlive());
    boar->Attacked(500);
    EXPECT_TRUE(RunUntil([&] { return puff->IsAlive(); }, 1.f)) << "the killing hit";
    EXPECT_EQ(boar->CurrentState(), AnimalState::die);
}

TEST_F(GroundAniBaseTest, ThresholdsPickTheStateAfterAHit) {
    struct Case {
        int hp;
        AnimalState expected;
    };
    // atkHp 60 >= fleeHp 30: hp <= 36 flees, 36 < hp < 72 charges, hp >= 72 runs off.
    for (Case c : {Case{36, AnimalState::flee}, Case{37, AnimalState::runtoattack}, Case{71, AnimalState::runtoattack},
                   Case{72, AnimalState::run}}) {
        SCOPED_TRACE(c.hp);
        TearDown();
        SetUp();
        Hit(120 - c.hp);
        EXPECT_EQ(boar->CurrentState(), c.expected);
    }
}

// An animal left exactly on a bound takes that bound's column, also for percentages whose share of the maximum
// is not exact in single precision (15 % or 30 % of 100 comes out a hair above, 53 % a hair below).
TEST_F(GroundAniBaseTest, HpExactlyOnABoundTakesItsColumn) {
    struct Case {
        int fleeHp, atkHp, hp;
        AnimalState expected;
    };
    const Case cases[] = {
        // atkHp < fleeHp: hp <= A charges, A < hp < F flees, hp >= F runs off.
        {30, 15, 15, AnimalState::runtoattack},
        {30, 15, 30, AnimalState::run},
        {60, 53, 53, AnimalState::runtoattack},
        {60, 53, 60, AnimalState::run},
        {59, 27, 27, AnimalState::runtoattack},
        {59, 27, 58, AnimalState::flee},
        // atkHp >= fleeHp: hp <= F flees, F < hp < A charges, hp >= A runs off.
        {27, 60, 27, AnimalState::flee},
        {27, 60, 60, AnimalState::run},
        {53, 59, 53, AnimalState::flee},
        {53, 59, 59, AnimalState::run},
        {30, 30, 30, AnimalState::flee},
        {30, 30, 31, AnimalState::run},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flee " << c.fleeHp << " % attack " << c.atkHp << " % hp " << c.hp);
        TearDown();
        SetUp();
        boar->SetEnemyData(3, c.fleeHp, c.atkHp, 100, 3, false, 1.f);
        Hit(100 - c.hp);
        EXPECT_EQ(boar->CurrentState(), c.expected);
    }
}

// Walks the boar to `steps` wander points in turn and counts those whose bearing off the player's heading lies
// outside [lo, hi] degrees (signed, right positive).
int WanderOutside(GroundAniBase &boar, int steps, float lo, float hi) {
    int outside = 0;
    for (int i = 0; i < steps; ++i) {
        engine::Vector3 p = boar.GetWanderPosition();
        EXPECT_NE(p.x, 2000.f) << "no ground under a wander point";
        float bearing = std::atan2(p.x - kPlayer.x, p.z - kPlayer.z) * 180.f / 3.14159265f;
        if (bearing < lo - 0.5f || bearing > hi + 0.5f)
            ++outside;
        // Walk there, stopping short by the agent's stopping distance, facing the way it went.
        engine::Vector3 from = boar.transform().position();
        if (glm::length(p - from) > 1e-3f)
            boar.transform().LookAt(engine::Vector3(p.x, from.y, p.z));
        float len = glm::length(p - from);
        boar.transform().SetPosition(len > 2.f ? p - (p - from) / len * 2.f : from);
    }
    return outside;
}

TEST_F(GroundAniBaseTest, WanderPointsStayInsideTheSector) {
    gm->gameState = game::GameState::Battle;
    boar->transform().SetPosition(engine::Vector3(0.f, 0.f, -5.f));
    EXPECT_EQ(WanderOutside(*boar, 300, -boar->angleMovein, boar->angleMovein), 0);
}

// On the home screen the animals keep out from behind the weapon box in the middle of the view: once there, they
// wander in a strip beside it, on their own side.
TEST_F(GroundAniBaseTest, OnTheHomeScreenAnimalsWanderBesideTheWeaponBox) {
    gm->gameState = game::GameState::Menu;
    for (float side : {1.f, -1.f}) {
        SCOPED_TRACE(side);
        boar->transform().SetPosition(kPlayer + 35.f * engine::Vector3(side * std::sin(0.35f), 0.f, std::cos(0.35f)));
        WanderOutside(*boar, 20, -180.f, 180.f); // it finds its way into the strip
        EXPECT_EQ(side > 0 ? WanderOutside(*boar, 200, 22.f, 40.f) : WanderOutside(*boar, 200, -40.f, -22.f), 0);
    }
}

TEST_F(GroundAniBaseTest, FleeFromThePlayersOwnPointEnds) {
    boar->transform().SetPosition(kPlayer);
    boar->PlayerPos = boar->transform().position();
    EXPECT_TRUE(boar->ChangeState(AnimalState::flee));
    EXPECT_EQ(boar->CurrentState(), AnimalState::flee);
}

TEST_F(GroundAniBaseTest, InfoAndMessagesOfEveryStateChange) {
    EXPECT_EQ(boar->GetInfo(), "BOAR\n400");
    EXPECT_EQ(boar->chineseName(), "野猪");
    EXPECT_NE(boar->nightvisionmat(), nullptr) << "the night-vision material is content beside the animals";
    boar->OpenUI();
    ASSERT_TRUE(boar->bloodUI);
    EXPECT_TRUE(boar->bloodUI->gameObject().activeSelf());
    boar->ChangeState(AnimalState::still); // "changestate" closes the bar of an animal not aimed at
    EXPECT_FALSE(boar->bloodUI->gameObject().activeSelf());
    gm->targetEnemyInfo = boar;
    boar->OpenUI();
    boar->ChangeState(AnimalState::still);
    EXPECT_TRUE(boar->bloodUI->gameObject().activeSelf());
}

TEST_F(GroundAniBaseTest, HitClipThatNeverEndsHoldsTheQueueOnlyForAWhile) {
    boar->Pause(); // the hit clip began but its Restart event never comes
    boar->SetTrigger("walk");
    engine::Engine::StepFrames(GroundAniBase::kMaxHitHoldSteps / 2, stagetest::kStep);
    EXPECT_TRUE(boar->inAttackAni);
    EXPECT_FALSE(boar->Triggers.empty()) << "the queue waits for the hit clip";
    engine::Engine::StepFrames(GroundAniBase::kMaxHitHoldSteps, stagetest::kStep);
    EXPECT_FALSE(boar->inAttackAni);
    EXPECT_TRUE(boar->Triggers.empty()) << "the queue went on";
}

} // namespace
