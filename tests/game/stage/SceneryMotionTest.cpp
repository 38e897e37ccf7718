/*
 * Steps the engine at a fixed 0.02 s and compares the transforms of two scenery components with
 * worked angles and bounds, then checks the easing factor whose limits bound the second of them.
 * The spin test also stops game time, which must freeze the turn. The wobble test checks each
 * frame of a long run, because its targets are random; the factor test swaps in scripted random
 * values so that single steps can be predicted.
 */
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "game/stage/Rotate.h"
#include "game/stage/Shaking.h"
#include "game/stage/lerpdata.h"
#include "tests/game/stage/StageTestSupport.h"

namespace {

using engine::Vector3;

class SceneryMotionTest : public stagetest::StageTest {};

TEST_F(SceneryMotionTest, RotateSpinsAHundredDegreesASecondAboutTheVerticalFromItsStartAngles) {
    auto &go = engine::GameObject::Create("Vane");
    go.transform().SetEulerAngles(Vector3(10.f, 20.f, 0.f));
    go.AddComponent<game::Rotate>();
    engine::Engine::StepFrames(50, stagetest::kStep); // 1 s
    // 50 steps of 0.02 s at 100 degrees a second turn the yaw from 20 to 120; the pitch of 10 must
    // survive the turn.
    EXPECT_LT(engine::Quat::Angle(go.transform().rotation(), engine::Quat::Euler(10.f, 120.f, 0.f)), 0.05f);
    engine::Time::SetTimeScale(0.f);
    engine::Engine::StepFrames(10, stagetest::kStep);
    EXPECT_LT(engine::Quat::Angle(go.transform().rotation(), engine::Quat::Euler(10.f, 120.f, 0.f)), 0.05f);
    engine::Time::SetTimeScale(1.f);
}

TEST_F(SceneryMotionTest, ShakingWandersWithinAFifthOfItsScaleAndTwentyDegreesOfItsStart) {
    auto &go = engine::GameObject::Create("Bush");
    const Vector3 scale(2.f, 3.f, 4.f);
    const Vector3 euler(0.f, 45.f, 0.f);
    go.transform().SetLocalScale(scale);
    go.transform().SetEulerAngles(euler);
    auto &wobble = go.AddComponent<game::Shaking>();
    // One frame's step past a target is the most a factor can overshoot.
    const float slack = game::lerpdata::kRate * static_cast<float>(stagetest::kStep) + 1e-5f;
    // Both start outside the range the factors can reach, so the first frame replaces them.
    Vector3 lowest(10.f), highest(0.f);
    for (int frame = 0; frame < 6000; ++frame) { // two minutes
        engine::Engine::StepFrame(stagetest::kStep);
        const Vector3 factor = go.transform().localScale() / scale;
        lowest = glm::min(lowest, factor);
        highest = glm::max(highest, factor);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_GE(factor[axis], game::lerpdata::kLow - slack) << "frame " << frame;
            ASSERT_LE(factor[axis], game::lerpdata::kHigh + slack) << "frame " << frame;
            // A factor offset of 0.2 corresponds to 20 degrees, so the overshoot allowance is
            // scaled by the same 100. The yaw, starting at 45, stays within about 25 to 65.
            ASSERT_LE(std::fabs(wobble.v3[axis] - euler[axis]), 20.f + 100.f * slack) << "frame " << frame;
        }
        ASSERT_LT(engine::Quat::Angle(go.transform().rotation(), engine::Quat::Euler(wobble.v3)), 0.05f);
    }
    // It really wanders: every axis has moved well off 1 both ways over two minutes.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LT(lowest[axis], 0.97f);
        EXPECT_GT(highest[axis], 1.03f);
    }
    EXPECT_EQ(wobble.startv3, scale);
}

TEST_F(SceneryMotionTest, AFactorWhoseTargetEqualsItsValueMovesUpAndTakesANewTargetNextFrame) {
    auto *random = engine::Random::SetSource(std::make_unique<engine::ScriptedRandom>());
    // Set before the factor exists, so its draws come from this script: first a target equal to
    // its value of 1, then 0.9.
    random->Floats({1.f, 0.9f});
    game::lerpdata factor;
    EXPECT_EQ(factor.now, 1.f);
    EXPECT_FALSE(factor.isbig);
    engine::Engine::StepFrame(stagetest::kStep);
    const float step = engine::Time::deltaTime() * game::lerpdata::kRate;
    EXPECT_FLOAT_EQ(factor.update(), 1.f + step);
    EXPECT_EQ(factor.next, 0.9f);
    EXPECT_TRUE(factor.isbig);
    // The value now lies above its target of 0.9, so the same step is taken downwards and ends
    // back at 1 without a further draw.
    EXPECT_FLOAT_EQ(factor.update(), 1.f);
    EXPECT_EQ(random->PendingFloats(), 0u);
}

} // namespace
