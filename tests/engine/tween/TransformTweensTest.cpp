/*
 * Runs move, rotate, scale and punch tweens on transforms through whole engine frames and reads
 * the transforms back. A test creates objects, starts tweens and advances them with steps of 0.02
 * s; the time scale slows a tween unless SetUpdate(true) puts it on real time. Further tests
 * destroy or kill targets in mid-flight and check which callbacks still run.
 * TweenManager::ActiveCount covers the whole manager, so the checks for 0 also need no tween left
 * over from an earlier test.
 */
#include "engine/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/tween/Sequence.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct TransformTweensTest : testsupport::EngineFixture {};

// The tolerance absorbs the rounding that builds up when a time is reached in many small float
// steps.
void ExpectVec(const Vector3 &a, const Vector3 &b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST_F(TransformTweensTest, MovesInWorldAndLocalSpaceAndPerAxis) {
    auto &parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    auto &child = GameObject::Create("Child", &parent.transform());
    DOLocalMove(child.transform(), {0, 2, 0}, 1)->SetEase(Ease::Linear);
    DOMoveZ(parent.transform(), 4, 1)->SetEase(Ease::Linear);
    Engine::StepFrames(25, 0.02); // 0.5 s
    ExpectVec(child.transform().localPosition(), {0, 1, 0});
    ExpectVec(parent.transform().position(), {10, 0, 2});
    Engine::StepFrames(25, 0.02);
    // The child's world position is the parent's (10, 0, 4) plus its own local (0, 2, 0).
    ExpectVec(child.transform().position(), {10, 2, 4});
    // The target is in world space: with the parent at (10, 0, 4), the child's local position has
    // to end at (-10, 0, -4).
    DOMove(child.transform(), {0, 0, 0}, 0.5f);
    Engine::StepFrames(30, 0.02);
    ExpectVec(child.transform().position(), {0, 0, 0});
}

TEST_F(TransformTweensTest, PanelPopSlowsWithGameTimeWhileRealTimeToastDoesNot) {
    auto &body = GameObject::Create("Body");
    body.transform().SetLocalScale(Vector3(0));
    auto &toast = GameObject::Create("Toast");
    DOScale(body.transform(), 1, 0.2f)->SetEase(Ease::OutBack);
    DOLocalMoveY(toast.transform(), 250, 1)->SetEase(Ease::OutExpo).SetUpdate(true);
    Time::SetTimeScale(0.1f);
    Engine::StepFrames(50, 0.02); // 1 s of real time: 0.1 s of game time
    // 0.1 s of game time is half of the 0.2 s tween. OutBack overshoots, so the expected scale is
    // about 1.088, above the end value of 1.
    EXPECT_NEAR(body.transform().localScale().x, Easing::Evaluate(Ease::OutBack, 0.5f), 1e-3f);
    EXPECT_FLOAT_EQ(toast.transform().localPosition().y, 250);
    Time::SetTimeScale(0);
    auto &other = GameObject::Create("Other");
    // At time scale 0 this real-time tween still finishes, while the body's scale must stay where
    // the last game-time step left it.
    DOLocalMoveX(other.transform(), 1, 0.5f)->SetUpdate(true);
    Engine::StepFrames(25, 0.02);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 1);
    EXPECT_NEAR(body.transform().localScale().x, Easing::Evaluate(Ease::OutBack, 0.5f), 1e-3f);
}

TEST_F(TransformTweensTest, RotationsTakeTheShortArcOrTurnPerAxis) {
    auto &fish = GameObject::Create("Fish");
    DORotate(fish.transform(), {0, 0, 120}, 1)->SetEase(Ease::Linear);
    Engine::StepFrames(25, 0.02);
    EXPECT_NEAR(fish.transform().eulerAngles().z, 60, 1e-2f);
    Engine::StepFrames(25, 0.02);
    EXPECT_NEAR(fish.transform().eulerAngles().z, 120, 1e-2f);

    auto &wheel = GameObject::Create("Wheel");
    // 720 degrees is the same orientation as 0, so a short-arc rotation would not move at all;
    // FastBeyond360 interpolates the angle itself, 0.4 * 720 = 288.
    DOLocalRotate(wheel.transform(), {0, 720, 0}, 1, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
    Engine::StepFrames(20, 0.02); // 0.4 s: 288 degrees, beyond the half turn
    EXPECT_NEAR(wheel.transform().localEulerAngles().y, 288, 1e-2f);
}

TEST_F(TransformTweensTest, DestroyedTargetEndsItsTweensSilently) {
    auto &go = GameObject::Create("Crate");
    int completes = 0;
    auto t = DOMoveX(go.transform(), 5, 1);
    t->OnComplete([&] { ++completes; });
    Engine::StepFrames(5, 0.02);
    Object::Destroy(&go);
    // 1.2 s is longer than the tween, so one that survived its target would have completed and
    // raised the counter.
    Engine::StepFrames(60, 0.02);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TransformTweensTest, KillsAfterTheTargetIsGoneCallNothingBack) {
    // The scene is replaced at the end of a frame; before the next tween step the new scene kills every tween, or
    // kills by a transform that reuses a destroyed one's address. Callbacks of the dead target must not run.
    int callbacks = 0;
    auto &crate = GameObject::Create("Crate");
    Transform *gone = &crate.transform();
    DOMoveX(*gone, 5, 1)->OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    auto &barrel = GameObject::Create("Barrel");
    auto left = DOMoveX(barrel.transform(), 5, 1);
    left->OnKill([&] { ++callbacks; });
    Engine::StepFrame(0.02);
    // No frame runs between the destruction and the checks, so the queries and kills below meet
    // tweens that no update has had a chance to drop.
    Object::DestroyImmediate(&crate);
    Object::DestroyImmediate(&barrel);
    // From here on the pointer serves as a bare address to look up; it must not be dereferenced.
    EXPECT_FALSE(TweenManager::IsTweening(gone));
    EXPECT_TRUE(TweenManager::TweensOf(gone).empty());
    // Even when asked to complete, the kill calls skip tweens with dead targets and leave them out
    // of the count they return.
    EXPECT_EQ(TweenManager::KillTweensOf(gone, true), 0);
    EXPECT_EQ(TweenManager::KillAll(true), 0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(left->IsActive());
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TransformTweensTest, KillByTransformLeavesOtherTargets) {
    auto &a = GameObject::Create("A");
    auto &b = GameObject::Create("B");
    DOMoveX(a.transform(), 5, 1);
    DOScale(a.transform(), 2, 1);
    DOMoveX(b.transform(), 5, 1)->SetEase(Ease::Linear);
    Engine::StepFrame(0.02);
    // Both tweens on A are counted and jump to their ends, although just one frame of them has
    // run.
    EXPECT_EQ(DOKill(a.transform(), true), 2);
    EXPECT_FLOAT_EQ(a.transform().position().x, 5);
    ExpectVec(a.transform().localScale(), {2, 2, 2});
    Engine::StepFrames(24, 0.02);
    // B has run 25 frames in total, 0.5 s, so it is half way to 5.
    EXPECT_NEAR(b.transform().position().x, 2.5f, 1e-4f);
}

TEST_F(TransformTweensTest, ToastSequenceRestartsFromItsCapturedStart) {
    auto &toast = GameObject::Create("Toast");
    toast.transform().SetLocalPosition({0, -750, 0});
    auto seq = Sequence::Create();
    // SetEase returns a reference for chaining, while Append takes a shared pointer, hence
    // shared_from_this.
    seq->Append(DOLocalMoveY(toast.transform(), -500, 1)->SetEase(Ease::OutExpo).shared_from_this());
    seq->Append(DOLocalMoveY(toast.transform(), -450, 0.5f)->SetEase(Ease::InExpo).shared_from_this());
    seq->AppendCallback([&] { toast.transform().SetLocalScale(Vector3(0)); });
    seq->SetAutoKill(false).SetUpdate(true);
    Time::SetTimeScale(0.1f);
    Engine::StepFrames(40, 0.02); // 0.8 s real
    float mid = toast.transform().localPosition().y;
    EXPECT_GT(mid, -750);
    EXPECT_LT(mid, -500);
    seq->Restart();
    // Restart writes the start value back at once, before another frame runs.
    EXPECT_FLOAT_EQ(toast.transform().localPosition().y, -750);
    Engine::StepFrames(80, 0.02); // 1.6 s real: done
    EXPECT_FLOAT_EQ(toast.transform().localPosition().y, -450);
    EXPECT_FLOAT_EQ(toast.transform().localScale().x, 0);
    EXPECT_TRUE(seq->IsActive());
    // Restarted after the whole run: the rise starts again from the bottom, not from the second move's start.
    seq->Restart();
    EXPECT_FLOAT_EQ(toast.transform().localPosition().y, -750);
    Engine::StepFrames(60, 0.02); // 1.2 s: the second move is under way again
    // The second move is 0.2 s into its 0.5 s, and InExpo at 0.4 is 2^-6, about 0.016. That lifts
    // the toast a mere 0.8 above -500, so the margin here is small.
    EXPECT_GT(toast.transform().localPosition().y, -500);
    EXPECT_LT(toast.transform().localPosition().y, -450);
}

TEST_F(TransformTweensTest, PunchSwingsAndSettlesBackAtTheStart) {
    auto &text = GameObject::Create("text_Money");
    text.transform().SetLocalScale(Vector3(2));
    DOPunchScale(text.transform(), Vector3(0.6f), 0.2f, 1, 1);
    Engine::StepFrames(2, 0.02); // 0.04 s: the first swing pushes outwards
    EXPECT_GT(text.transform().localScale().x, 2.1f);
    // 0.24 s in total, past the 0.2 s duration: the scale must return to the 2 it started from,
    // not to 1.
    Engine::StepFrames(10, 0.02);
    ExpectVec(text.transform().localScale(), Vector3(2));
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
}

TEST_F(TransformTweensTest, DriftRestartedFromItsCompletionRepeatsAndSinkIsRelative) {
    auto &camera = GameObject::Create("SceneCamera");
    std::shared_ptr<Tween> drift = DOMoveZ(camera.transform(), 15, 1)->SetEase(Ease::Linear).shared_from_this();
    // The tween stores its callback, so capturing the shared pointer there would make the tween
    // own itself and keep it from being freed.
    std::weak_ptr<Tween> weak = drift;
    int laps = 0;
    drift->OnComplete([weak, &laps] {
        ++laps;
        if (auto d = weak.lock())
            d->Restart();
    });
    Engine::StepFrames(125, 0.02); // 2.5 s: two laps and half of a third
    EXPECT_EQ(laps, 2);
    EXPECT_TRUE(drift->IsActive());
    // Each lap ends on the frame that reaches it and the next starts afresh: about half way through the third.
    EXPECT_GT(camera.transform().position().z, 6.5f);
    EXPECT_LT(camera.transform().position().z, 7.6f);
    // However many laps have run, the restarts reuse one tween, so the kill counts 1.
    EXPECT_EQ(DOKill(camera.transform()), 1);

    auto &deer = GameObject::Create("Deer");
    deer.transform().SetPosition({0, 1, 0});
    // The end is an offset from the start: 1 + (-3) = -2, reached after 200 frames, or 4 s.
    DOMoveY(deer.transform(), -3, 4)->SetEase(Ease::Linear).SetRelative();
    Engine::StepFrames(200, 0.02);
    EXPECT_NEAR(deer.transform().position().y, -2, 1e-4f);
}
