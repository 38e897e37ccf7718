// A fish sent at the player or away from them, its reactions to another fish being shot, its timed steps and the
// small helpers of its motion.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "game/stage/BirdBase.h"
#include "tests/game/stage/StageTestSupport.h"

using game::BirdBase;
using game::fish_state;
using game::MyData;
using game::WaveManager;

namespace {

constexpr int kSalmon = 7;

// Gives each test a spawner with a known fish box and a camera that stands for the player. attacks
// counts how often the attack event of a fish fires.
class FishChargeTest : public stagetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        wave = &MakeSpawner(nullptr);
        auto &box = engine::GameObject::Create("FishArea");
        box.transform().SetPosition(engine::Vector3(0.f, -1.f, 40.f));
        // With its centre at (0, -1, 40) the box spans x -8 to 8, y -2 to 0 and z 20 to 60; the
        // limits in the tests below come from these numbers.
        box.transform().SetLocalScale(engine::Vector3(16.f, 2.f, 40.f));
        wave->scenesize = &box;
        // The player's eye at the origin, looking down the river.
        auto &eye = engine::GameObject::Create("SceneCamera").AddComponent<engine::Camera>();
        gm->sceneCamera = &eye;
    }

    /// A swimming fish of the shipped holder at `at`, facing +z, its attack event counted.
    BirdBase &MakeFish(engine::Vector3 at, int id = kSalmon) {
        BirdBase *fish = &MakeShippedFish(30, id, [this] { ++attacks; });
        // Leaving the holder first makes the position and rotation set next plain world values,
        // free of the holder's place and scale. The frame at the end gives the fish an update
        // before a test changes its fields.
        fish->transform().SetParent(nullptr, false);
        fish->transform().SetPosition(at);
        fish->transform().SetRotation(engine::Quat::identity());
        engine::Engine::StepFrame(stagetest::kStep);
        return *fish;
    }

    WaveManager *wave = nullptr;
    int attacks = 0;
};

TEST_F(FishChargeTest, AChargingFishSwimsAtThePlayerAndItsAttackLandsOnce) {
    BirdBase &fish = MakeFish(engine::Vector3(2.f, 0.f, -12.f));
    fish.transform().LookAt(engine::Vector3(6.f, 0.f, -12.f)); // side-on to the player at first
    // A slow swimmer: at five times the salmon's speed the turn cannot tighten inside the reach and the fish circles.
    fish.wanderSpeed = 1.f;
    gm->gameState = game::GameState::Battle;
    // The Ref turns false once the fish is destroyed. The plain reference must not be touched
    // after that, so the last checks use ref and the counter.
    engine::Ref<BirdBase> ref(&fish);
    fish.atktoplayer();
    EXPECT_EQ(fish.staten, fish_state::moveToPlayer);
    engine::Engine::StepFrame(stagetest::kStep);
    EXPECT_FLOAT_EQ(fish.addspeedtime, BirdBase::kChargeBurst) << "a charge keeps its speed burst up";
    ASSERT_TRUE(fish.swimaudio);
    EXPECT_TRUE(fish.swimaudio->isPlaying());

    // It turns onto the player and closes in at the burst speed until it is within reach.
    const float start = glm::length(fish.transform().position());
    // The camera is at the origin, so the length of the position is the distance to the player.
    // holdrunmessage drops when the fish gets within reach.
    ASSERT_TRUE(RunUntil([&] { return !fish.holdrunmessage; }, 30.f)) << glm::length(fish.transform().position());
    EXPECT_LT(glm::length(fish.transform().position()), BirdBase::kAttackReach);
    EXPECT_LT(glm::length(fish.transform().position()), start);
    EXPECT_TRUE(gm->hasattacking) << "the stage controller took the attack";
    EXPECT_EQ(attacks, 0) << "the attack lands after its turn";

    RunUntil([&] { return attacks > 0; }, 1.f);
    EXPECT_EQ(attacks, 1);
    engine::Engine::StepFrame(stagetest::kStep);
    EXPECT_FALSE(ref) << "the fish is gone once its attack has landed";
    engine::Engine::StepFrames(20, stagetest::kStep);
    EXPECT_EQ(attacks, 1);
}

TEST_F(FishChargeTest, ALeavingFishSwimsAwayAndSwimsAgainPastTheFarEdge) {
    // Far edge of the box: 40 + 40 / 2 = 60.
    BirdBase &fish = MakeFish(engine::Vector3(0.f, -1.f, 50.f));
    fish.transform().LookAt(engine::Vector3(0.f, -1.f, 0.f)); // facing the player
    fish.fleeptoplayer();
    EXPECT_EQ(fish.staten, fish_state::moveOutPlayer);
    float nearest = fish.transform().position().z;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The smallest z is kept because the end position cannot show how far the fish first
            // drifted toward the player: starting at 50, it may lose less than 10 while it turns.
            nearest = std::min(nearest, fish.transform().position().z);
            return fish.staten == fish_state::swim;
        },
        60.f));
    EXPECT_GT(fish.transform().position().z, 60.f);
    EXPECT_GT(nearest, 40.f) << "it turned round instead of swimming on toward the player";
    // Back in the swim state the fish already has its next point, and that point lies within the
    // box, so it heads back in from beyond z 60.
    const engine::Vector3 p = fish.nextv3;
    EXPECT_LE(std::abs(p.x), 8.f);
    EXPECT_LE(std::abs(p.z - 40.f), 20.f);
}

TEST_F(FishChargeTest, AnotherFishShotSpeedsThisOneUpAndOnlyAStrongFishMayCharge) {
    struct Case {
        int atk, draw;
        fish_state after;
    };
    BirdBase &fish = MakeFish(engine::Vector3(0.f, -1.f, 40.f));
    // The rows sit on both limits: the strength must be above 50 and the draw below 50. 51 with 49
    // charges, 51 with 50 does not, and 50 fails even with a draw of 0.
    const Case cases[] = {
        {51, 49, fish_state::moveToPlayer},
        {51, 50, fish_state::swim},
        {50, 0, fish_state::swim},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.atk) + " / " + std::to_string(c.draw));
        fish.staten = fish_state::swim;
        fish.addspeedtime = 0;
        // The row is looked up by id: a fish of its own with the strength under test.
        fish.id_ = -1;
        fish.data.atk = c.atk;
        auto random = std::make_unique<engine::ScriptedRandom>();
        // The floats are offsets from the box centre (0, -1, 40), taken in the order x, z, y: 0 +
        // 1 = 1, 40 + 0.5 = 40.5 and -1 - 0.5 = -1.5.
        random->Floats({1.f, 0.5f, -0.5f}).Ints({c.draw}).FallBackTo(1);
        engine::Random::SetSource(std::move(random));
        fish.otherFishBeHit();
        EXPECT_FLOAT_EQ(fish.addspeedtime, BirdBase::kHitBurst);
        EXPECT_EQ(fish.staten, c.after);
        EXPECT_EQ(fish.nextv3, engine::Vector3(1.f, -1.5f, 40.5f)) << "a new point, drawn x, z, y";
    }
}

TEST_F(FishChargeTest, StartAndWanderPointsStayInsideTheirShareOfTheFishBox) {
    BirdBase &fish = MakeFish(engine::Vector3(0.f, -1.f, 40.f));
    for (int i = 0; i < 200; ++i) {
        const engine::Vector3 s = fish.getstartposition();
        // Start points keep to 0.6 of the box: 4.8 either way in x, 12 in z and 0.6 in y. Wander
        // points may use the full 8 and 20. The 1e-4 allows for float rounding.
        EXPECT_LE(std::abs(s.x), 0.6f * 16.f / 2.f + 1e-4f);
        EXPECT_LE(std::abs(s.z - 40.f), 0.6f * 40.f / 2.f + 1e-4f);
        EXPECT_LE(std::abs(s.y + 1.f), 0.6f * 2.f / 2.f + 1e-4f);
        const engine::Vector3 w = fish.GetWanderPosition();
        EXPECT_LE(std::abs(w.x), 8.f + 1e-4f);
        EXPECT_LE(std::abs(w.z - 40.f), 20.f + 1e-4f);
    }
}

TEST_F(FishChargeTest, TimedStepsSinkTheFishAndHideItsBar) {
    BirdBase &fish = MakeFish(engine::Vector3(0.f, -1.f, 40.f));
    // Setting the state by hand skips the real death, so the two timed steps run without it. With
    // no speed either, swimming cannot disturb the height that is measured.
    fish.staten = fish_state::die; // holds still while it sinks
    fish.wanderSpeed = 0;
    ASSERT_TRUE(fish.bloodUI);
    fish.bloodUI->Open();
    fish.StartCoroutine(fish.DeathThenDown());
    fish.StartCoroutine(fish.WaitBloodUIIE());
    const float y = fish.transform().position().y;
    engine::Engine::StepFrames(45, stagetest::kStep); // 0.9 s
    EXPECT_TRUE(fish.bloodUI->gameObject().activeSelf());
    engine::Engine::StepFrames(10, stagetest::kStep); // 1.1 s
    EXPECT_FALSE(fish.bloodUI->gameObject().activeSelf());
    engine::Engine::StepFrames(90, stagetest::kStep); // 2.9 s
    EXPECT_NEAR(fish.transform().position().y, y, 1e-4f) << "it floats for 3 s first";
    engine::Engine::StepFrames(210, stagetest::kStep); // 7.1 s
    EXPECT_NEAR(fish.transform().position().y, y - BirdBase::kSinkDepth, 1e-3f);
}

TEST(FishMotionHelpers, CurveAnglesAndFractions) {
    const engine::Vector3 a(0.f, 2.f, 0.f), b(4.f, 9.f, 8.f), c(8.f, -3.f, 0.f);
    EXPECT_EQ(BirdBase::BesselPoint(a, b, c, 0.f), a);
    EXPECT_EQ(BirdBase::BesselPoint(a, b, c, 1.f), engine::Vector3(8.f, 2.f, 0.f)) << "the end at a's height";
    // Halfway the weights are 0.25, 0.5 and 0.25: x = 0 + 2 + 2 = 4 and z = 0 + 4 + 0 = 4. The
    // heights 9 and -3 do not count; with them y would be 4.25, not 2.
    EXPECT_EQ(BirdBase::BesselPoint(a, b, c, 0.5f), engine::Vector3(4.f, 2.f, 4.f));

    struct Angle {
        float in, out;
    };
    for (Angle t : {Angle{0.f, 0.f}, Angle{360.f, 0.f}, Angle{-30.f, 330.f}, Angle{725.f, 5.f}, Angle{-720.f, 0.f},
                    Angle{359.5f, 359.5f}}) {
        EXPECT_FLOAT_EQ(BirdBase::ClampAngle(t.in), t.out) << t.in;
    }
    // Floats just under 360 are about 3e-5 apart, so -1e-6 + 360 rounds to 360 itself. That is
    // outside the half-open range, and the helper has to bring it back in.
    const float tiny = BirdBase::ClampAngle(-1e-6f);
    EXPECT_GE(tiny, 0.f);
    EXPECT_LT(tiny, 360.f) << "a hair below zero stays inside the circle";

    for (Angle t : {Angle{-0.5f, 0.f}, Angle{0.25f, 0.25f}, Angle{1.5f, 1.f}})
        EXPECT_FLOAT_EQ(BirdBase::clamp(t.in), t.out) << t.in;
}

TEST_F(FishChargeTest, StopsoundStopsAPlayingSourceAndToleratesNone) {
    BirdBase &fish = MakeFish(engine::Vector3(0.f, -1.f, 40.f));
    ASSERT_TRUE(fish.swimaudio);
    BirdBase::playsound(fish.swimaudio.Get());
    EXPECT_TRUE(fish.swimaudio->isPlaying());
    BirdBase::stopsound(fish.swimaudio.Get());
    EXPECT_FALSE(fish.swimaudio->isPlaying());
    // Nothing is checked after these calls: the test passes if both return when given null.
    BirdBase::stopsound(nullptr);
    BirdBase::playsound(nullptr);
}

} // namespace
