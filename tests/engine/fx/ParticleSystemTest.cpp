/*
 * Steps real game frames over a two-level particle effect and checks when the parent and child
 * systems play, end, pause and replay. Each test builds a root object with a child under it, so
 * calls on the root's system show whether they also reach the child. Time moves only through the
 * engine's frame stepping, which makes the lifetimes countable in frames of 0.02 s.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 0.02;

class ParticleSystemTest : public testsupport::EngineFixture {
  protected:
    // A one-second splash: ten particles at once, living half a second, not looping.
    static void Splash(ParticleSystem &ps) {
        ps.main().duration = 1.0f;
        ps.main().looping = false;
        ps.main().rateOverTime = 0.0f;
        ps.main().startLifetime = 0.5f;
        ps.main().bursts = {ParticleBurst{0.0f, 10, 10, 1, 0.01f, 1.0f}};
    }
};

TEST_F(ParticleSystemTest, EffectWithAChildEndsWhenBothAreDoneAndReplaysWhenShownAgain) {
    GameObject &root = GameObject::Create("splash");
    // Kept inactive while the systems are configured, because activation starts playback and the
    // burst at time zero has to see the settings.
    root.SetActive(false);
    ParticleSystem &ps = root.AddComponent<ParticleSystem>();
    Splash(ps);
    GameObject &child = GameObject::Create("drops", &root.transform());
    ParticleSystem &drops = child.AddComponent<ParticleSystem>();
    Splash(drops);
    drops.main().duration = 2.0f;

    root.SetActive(true); // plays on awake
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(drops.isPlaying());
    Engine::StepFrame(kFrame);
    EXPECT_EQ(ps.particleCount(), 10);

    // With the first frame this makes 1.12 s: past the root's 1 s duration, short of the child's 2
    // s. Fifty more frames reach 2.12 s and end both.
    Engine::StepFrames(55, kFrame); // about 1.1 s: the root is done, the child is not
    EXPECT_TRUE(ps.isStopped());
    EXPECT_FALSE(ps.IsAlive(false));
    EXPECT_TRUE(ps.IsAlive());
    Engine::StepFrames(50, kFrame);
    EXPECT_FALSE(ps.IsAlive());

    // A pooled effect hidden and shown again starts over.
    root.SetActive(false);
    root.SetActive(true);
    Engine::StepFrame(kFrame);
    EXPECT_EQ(ps.particleCount(), 10);
    EXPECT_EQ(drops.particleCount(), 10);
}

TEST_F(ParticleSystemTest, StopReachesChildrenAndPausedGameTimeHoldsTheEffect) {
    GameObject &root = GameObject::Create("fire");
    ParticleSystem &ps = root.AddComponent<ParticleSystem>();
    ps.main().startLifetime = 0.3f;
    GameObject &child = GameObject::Create("smoke", &root.transform());
    ParticleSystem &smoke = child.AddComponent<ParticleSystem>();
    Engine::StepFrames(10, kFrame);
    ASSERT_GT(smoke.particleCount(), 0);

    Time::SetTimeScale(0.0f);
    const int held = ps.particleCount();
    Engine::StepFrames(50, kFrame);
    EXPECT_EQ(ps.particleCount(), held);
    // The scale is static state, so leaving it at zero would freeze whatever steps next.
    Time::SetTimeScale(1.0f);

    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_TRUE(smoke.isStopped());
    EXPECT_FALSE(ps.IsAlive());
    // Passing false restarts this system alone, so the child must stay stopped.
    ps.Play(false);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(smoke.isStopped());
}

} // namespace
