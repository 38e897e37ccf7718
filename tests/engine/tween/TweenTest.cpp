/*
 * Steps tweens and sequences by hand, without running engine frames, and checks values, callbacks
 * and lifetimes at chosen times. A tween reads and writes its value through a getter and a setter,
 * and TweenManager::Update moves it on by game seconds or real seconds. The start value is
 * captured when the tween begins after its delay, and restarts and sequences go back to that
 * capture. The manager is shared static state, so the fixture resets it around each of its tests.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

using namespace engine;

namespace {

struct TweenFixture : ::testing::Test {
    float value = 0;
    int calls = 0;
    void SetUp() override { TweenManager::Reset(); }
    // Some tests end with tweens still running, such as the endless yoyo, and their closures refer
    // to the fixture or to locals of the test.
    void TearDown() override { TweenManager::Reset(); }

    // The manager holds the tween itself, so a test may drop the returned pointer and the tween
    // still runs. The closures capture this fixture, which must outlive the stepping.
    std::shared_ptr<Tweener<float>> Make(float end, float duration) {
        return DOValue([this] { return value; }, [this](const float &v) { value = v; }, end, duration);
    }
    // Steps both clocks by the same amount.
    static void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            TweenManager::Update(seconds, seconds);
    }
};

} // namespace

TEST(Easing, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // In-out eases are sampled off centre, because at 0.5 they give 0.5 whatever their power.
    // InOutCubic at 0.75, for example, is 1 - 0.5^3 / 2 = 0.9375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},     {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f},  {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},   {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},    {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 2e-6f) << static_cast<int>(c.ease) << " at " << c.t;
    // Walks the enum by number, so an ease added between Linear and InOutBounce is covered without
    // a new case, but one placed outside that range is not. The ends need exact handling: plain
    // 2^(10t - 10) gives about 0.001 at 0, far outside the tolerance.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 0), 0, 1e-6f) << e;
        EXPECT_NEAR(Easing::Evaluate(static_cast<Ease>(e), 1), 1, 1e-6f) << e;
    }
}

TEST_F(TweenFixture, DefaultEaseIsOutQuad) {
    Make(10, 1);
    Step(0.5f);
    // OutQuad at half time is 0.75, hence 7.5; a linear tween would be at 5.
    EXPECT_NEAR(value, 7.5f, 1e-5f);
}

TEST_F(TweenFixture, StartValueIsCapturedWhenTheDelayEnds) {
    int started = 0;
    auto t = Make(10, 1);
    t->SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
    Step(0.25f);
    EXPECT_EQ(started, 0);
    value = 4; // changed during the delay: this is where the tween starts from
    Step(0.25f);
    EXPECT_EQ(started, 1);
    // This step ends exactly with the delay, so the tween has started but made no progress.
    EXPECT_NEAR(value, 4, 1e-5f);
    Step(0.5f);
    // Half way from the captured 4 to 10.
    EXPECT_NEAR(value, 7, 1e-5f);
    EXPECT_FLOAT_EQ(t->startValue(), 4);
}

TEST_F(TweenFixture, YoyoAndIncrementalLoops) {
    int steps = 0, completes = 0;
    Make(10, 1)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completes;
    });
    Step(0.25f, 5);
    EXPECT_NEAR(value, 7.5f, 1e-4f); // 1.25 s: on the way back
    EXPECT_EQ(steps, 1);
    Step(0.25f, 3);
    EXPECT_NEAR(value, 0, 1e-5f);
    // The last pass counts as a step too, so the step callback and the completion callback both
    // run at the end.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);

    value = 0;
    Make(10, 1)->SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Step(0.5f, 5);
    // An incremental loop starts where the one before ended: two loops make 20, and half of the
    // third adds 5.
    EXPECT_NEAR(value, 25, 1e-4f);
    // Half a second is left, so the surplus of this step must not carry the value past 30.
    Step(1);
    EXPECT_NEAR(value, 30, 1e-4f);
}

TEST_F(TweenFixture, EndlessYoyoKeepsGoing) {
    auto t = Make(1, 0.5f);
    t->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // Adding 0.1f a hundred times drifts slightly, which is why the check on the value is looser
    // than elsewhere.
    Step(0.1f, 100); // 10 s: an even number of halves
    EXPECT_NEAR(value, 0, 1e-3f);
    EXPECT_TRUE(t->IsPlaying());
    EXPECT_EQ(t->CompletedLoops(), 20);
}

TEST_F(TweenFixture, RestartReplaysFromTheCapturedStart) {
    value = 2;
    int completes = 0;
    auto t = Make(10, 1);
    t->SetEase(Ease::Linear).SetAutoKill(false).SetDelay(0.5f).OnComplete([&] { ++completes; });
    // 2 s cover the 0.5 s delay and the 1 s run with time to spare; with auto-kill off the
    // finished tween stays active and can be restarted.
    Step(0.5f, 4);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(t->IsActive());
    EXPECT_TRUE(t->IsComplete());
    value = 50;
    t->Restart();
    EXPECT_FLOAT_EQ(value, 2); // back to the start at once, not re-read
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 2); // the delay plays again
    Step(0.75f);
    // 1 s after the restart, less the 0.5 s delay, is half way from 2 to 10.
    EXPECT_NEAR(value, 6, 1e-5f);
    Step(1);
    EXPECT_EQ(completes, 2);
    // Passing false skips the delay: half a second later the value is already at 6, where a
    // replayed delay would have left it at 2.
    t->Restart(false);
    Step(0.5f);
    EXPECT_NEAR(value, 6, 1e-5f);
}

TEST_F(TweenFixture, AutoKilledTweenCannotRestart) {
    auto t = Make(10, 1);
    Step(1);
    EXPECT_FALSE(t->IsActive());
    value = 3;
    // A killed tween ignores Restart: it neither writes its old start back nor runs again.
    t->Restart();
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenFixture, RealTimeTweenRunsAtTimeScaleZero) {
    float game = 0;
    auto real = Make(10, 1);
    real->SetEase(Ease::Linear).SetUpdate(true);
    DOValue([&] { return game; }, [&](const float &v) { game = v; }, 10, 1);
    // Update takes game seconds first and real seconds second, so here the game clock stands
    // still.
    for (int i = 0; i < 5; ++i)
        TweenManager::Update(0, 0.1f);
    EXPECT_NEAR(value, 5, 1e-4f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real->updateType(), UpdateType::Unscaled);
    // At time scale 0.1 a game-time tween is ten times slower.
    for (int i = 0; i < 5; ++i)
        TweenManager::Update(0.01f, 0.1f);
    EXPECT_FLOAT_EQ(value, 10);
    // Five steps of 0.01 s make 0.05 s of game time, where OutQuad gives 1 - 0.95^2 = 0.0975, so
    // the value is about 0.975.
    EXPECT_NEAR(game, 10 * Easing::Evaluate(Ease::OutQuad, 0.05f), 1e-4f);
}

TEST_F(TweenFixture, KillWithAndWithoutComplete) {
    int completes = 0, kills = 0;
    auto a = Make(10, 1);
    a->SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Step(0.5f);
    // A plain kill leaves the value where it was and runs the kill callback but not the completion
    // one.
    a->Kill();
    Step(0.5f);
    EXPECT_NEAR(value, 5, 1e-5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(a->IsActive());

    auto b = Make(20, 1);
    b->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    b->Kill(true); // never updated: captures, then jumps to the end
    EXPECT_FLOAT_EQ(value, 20);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2);
    // Killing a dead tween again is harmless: the completion callback must not run a second time.
    b->Kill(true);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, SeveralTweensOnOneTargetStayIndependent) {
    struct Box {
        float x = 0, y = 0;
    } box, other;
    auto tx = DOValue([&] { return box.x; }, [&](const float &v) { box.x = v; }, 10, 1);
    // The target is a tag by which the manager finds tweens; the value itself still goes through
    // the getter and setter.
    tx->SetEase(Ease::Linear).SetTarget(&box);
    auto ty = DOValue([&] { return box.y; }, [&](const float &v) { box.y = v; }, 10, 2);
    ty->SetEase(Ease::Linear).SetTarget(&box);
    auto to = DOValue([&] { return other.x; }, [&](const float &v) { other.x = v; }, 10, 1);
    to->SetEase(Ease::Linear).SetTarget(&other);
    Step(0.5f);
    tx->Kill();
    Step(0.5f);
    EXPECT_NEAR(box.x, 5, 1e-5f);
    // This tween lasts 2 s, so after 1 s it is half way and unaffected by the kill of its sibling
    // on the same target.
    EXPECT_NEAR(box.y, 5, 1e-5f);
    EXPECT_TRUE(TweenManager::IsTweening(&box));
    // The tween on x is already dead, so just the one on y is counted.
    EXPECT_EQ(TweenManager::KillTweensOf(&box, true), 1);
    EXPECT_FLOAT_EQ(box.y, 10);
    EXPECT_FALSE(TweenManager::IsTweening(&box));
    EXPECT_FLOAT_EQ(other.x, 10);
    EXPECT_EQ(TweenManager::KillTweensOf(nullptr), 0);
}

TEST_F(TweenFixture, FromRelativeAndCompletion) {
    value = 3;
    // From swaps the ends: the tween starts at 10 and runs to 3, the value held when it was made.
    Make(10, 1)->From().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(value, 10); // jumps at once
    Step(0.5f);
    EXPECT_NEAR(value, 6.5f, 1e-5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 3);

    // A relative end is added to the start: 3 + 2 = 5.
    Make(2, 1)->SetEase(Ease::Linear).SetRelative();
    Step(1);
    EXPECT_FLOAT_EQ(value, 5);

    auto t = Make(-1, 1);
    // Completing before the first update still lands on the end value, and auto-kill then ends the
    // tween.
    t->Complete();
    EXPECT_FLOAT_EQ(value, -1);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenFixture, PauseAndZeroDuration) {
    auto t = Make(10, 1);
    t->SetEase(Ease::Linear);
    Step(0.5f);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    // Time spent paused does not count, so after Play the tween still needs its remaining 0.5 s.
    Step(0.5f);
    EXPECT_NEAR(value, 5, 1e-5f);
    t->Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 10);

    int done = 0;
    Make(7, 0)->OnComplete([&] { ++done; });
    // With no duration the tween finishes on its first update, even one of 0 s, and its completion
    // callback still runs.
    Step(0);
    EXPECT_FLOAT_EQ(value, 7);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, DeadLinkKillsSilently) {
    bool alive = true;
    int callbacks = 0;
    auto t = Make(10, 1);
    t->SetLink([&] { return alive; }).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    Step(0.1f);
    alive = false;
    // The first step raised the counter through OnUpdate; clearing it leaves just what happens
    // after the link is dead.
    callbacks = 0;
    float before = value;
    // This step is long enough to finish the tween, so the unchanged value shows that a dead link
    // is noticed before anything is written.
    Step(1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(value, before);
}

TEST_F(TweenFixture, FailingCallbackIsLoggedAndOthersGoOn) {
    LogCapture log;
    float other = 0;
    Make(10, 1)->OnUpdate([] { throw std::runtime_error("boom"); });
    DOValue([&] { return other; }, [&](const float &v) { other = v; }, 1, 1)->SetEase(Ease::Linear);
    // Both tweens are stepped in the same update, so the exception must be caught around the
    // callback for the second one to move.
    Step(0.5f);
    EXPECT_TRUE(log.Contains("Tween callback failed: boom"));
    EXPECT_NEAR(other, 0.5f, 1e-5f);
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens) {
    std::shared_ptr<Tweener<float>> second;
    auto first = Make(1, 0.5f);
    first->SetEase(Ease::Linear).OnComplete([&] {
        // The toast's second stage: a new tween from the completion of the first.
        second = Make(0, 0.5f);
        second->SetEase(Ease::Linear);
    });
    Step(0.5f);
    // The second tween must not be advanced by the step that created it: those 0.5 s would already
    // have taken it to 0.
    EXPECT_FLOAT_EQ(value, 1);
    Step(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    TweenManager::KillAll();
    Step(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(TweenFixture, IntAndRotationValues) {
    int coins = 0;
    DOValue([&] { return coins; }, [&](const int &v) { coins = v; }, 5, 1)->SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(coins, 2); // 2.5 rounds to even
    Step(0.3f);
    EXPECT_EQ(coins, 4);

    glm::quat q(1, 0, 0, 0);
    glm::quat end = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // glm's quaternion constructor takes w first, so q starts as the identity and half of the 90
    // degree turn is 45.
    TweenTo<glm::quat>([&] { return q; }, [&](const glm::quat &v) { q = v; }, end, 1)->SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45, 1e-3f);

    glm::vec4 colour(1, 0.5f, 0.25f, 1);
    // The fade changes alpha and takes the other channels from the current colour.
    DOFade([&] { return colour; }, [&](const glm::vec4 &c) { colour = c; }, 0, 1)->SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(colour.g, 0.5f);

    Color tint = Color::white;
    TweenTo<Color>([&] { return tint; }, [&](const Color &c) { tint = c; }, Color(0, 0, 1, 1), 1)
        ->SetEase(Ease::OutBack);
    // Both tweens write a whole colour, so order matters: the colour tween writes alpha 1 and the
    // fade, created later, must then replace it with 0.5.
    DOFade([&] { return tint; }, [&](const Color &c) { tint = c; }, 0, 1)->SetEase(Ease::Linear);
    Step(0.5f);
    // OutBack overshoots to about 1.088, so red is expected slightly below 0: the tween does not
    // clamp colours.
    EXPECT_NEAR(tint.r, 1 - Easing::Evaluate(Ease::OutBack, 0.5f), 1e-5f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-5f); // the fade keeps the channels the colour tween writes
}

TEST_F(TweenFixture, SequencePlaysAppendJoinIntervalAndCallbacks) {
    float y = 0;
    std::vector<std::string> order;
    auto seq = Sequence::Create();
    auto up = Make(1, 1);
    up->SetEase(Ease::Linear).OnComplete([&] { order.push_back("up"); });
    auto side = DOValue([&] { return y; }, [&](const float &v) { y = v; }, 4, 0.5f);
    side->SetEase(Ease::Linear);
    // Timeline: up and side start together at 0, up ends at 1 s, the interval lasts until 1.5 s,
    // the callback runs there, and the last move ends at 2 s.
    seq->Append(up).Join(side).AppendInterval(0.5f).AppendCallback([&] { order.push_back("cb"); });
    seq->Append(Make(0, 0.5f)->SetEase(Ease::Linear).shared_from_this());
    EXPECT_EQ(TweenManager::ActiveCount(), 1); // the children belong to the sequence
    Step(0.25f);
    EXPECT_EQ(TweenManager::ActiveCount(), 1);
    EXPECT_NEAR(value, 0.25f, 1e-5f);
    EXPECT_NEAR(y, 2, 1e-5f);
    // The end of up is passed within this step, yet the child still lands on its end value and
    // runs its own completion callback.
    Step(1); // 1.25 s: in the interval
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FLOAT_EQ(y, 4);
    EXPECT_EQ(order, std::vector<std::string>{"up"});
    Step(0.5f); // 1.75 s: callback passed, last move half way
    EXPECT_EQ(order, (std::vector<std::string>{"up", "cb"}));
    // The last move began at 1.5 s from a captured 1 and is 0.25 s into its 0.5 s, so it is half
    // way down to 0.
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    Step(1);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_FLOAT_EQ(seq->Duration(), 2);
}

TEST_F(TweenFixture, SequenceWithDelayedChildAndRestart) {
    value = 1;
    auto seq = Sequence::Create();
    seq->SetAutoKill(false);
    seq->Insert(0.5f, Make(3, 0.5f)->SetEase(Ease::Linear).shared_from_this());
    Step(0.25f);
    value = 2; // the child has not captured yet
    Step(0.5f);
    // At 0.75 s the child is half way from 2 to 3; a start captured when the sequence was built
    // would have been 1 and given 2.
    EXPECT_NEAR(value, 2.5f, 1e-5f);
    Step(1);
    EXPECT_FLOAT_EQ(value, 3);
    seq->Restart();
    EXPECT_FLOAT_EQ(value, 2); // rewound to the child's captured start
    // The replay waits out the 0.5 s before the child again, then gives the same 2.5 as the first
    // run.
    Step(0.75f);
    EXPECT_NEAR(value, 2.5f, 1e-5f);
}

TEST_F(TweenFixture, LoopingSequenceReplaysItsChildrenAndCallbacks) {
    int calls = 0;
    auto seq = Sequence::Create();
    seq->Append(Make(1, 0.5f)->SetEase(Ease::Linear).shared_from_this());
    seq->AppendCallback([&] { ++calls; });
    seq->SetLoops(3, LoopType::Restart);
    Step(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    Step(0.5f); // 0.75 s: second loop, a quarter in
    // The callback sits at the very end of a loop and this step jumps over it, but it must still
    // run once for that loop.
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    Step(0.1f, 5); // to 1.25 s: third loop half way
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    // The sequence ends at 1.5 s. The surplus must not start a fourth loop, and the value stays at
    // the end instead of rewinding.
    Step(1);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FALSE(seq->IsActive());
}
