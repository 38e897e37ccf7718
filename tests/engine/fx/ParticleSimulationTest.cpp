/*
 * Tests ParticleSimulation on its own, without a game object, by filling in its settings, calling
 * Play and advancing it with Step. Time moves only through Step, so counts and positions follow
 * from the number of frames and can be worked out by hand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/fx/ParticleSimulation.h"

using engine::ParticleBurst;
using engine::ParticleSimulation;
using engine::ParticleStopBehavior;

namespace {

constexpr float kDt = 0.02f;

// Advances a system by n frames.
void Steps(ParticleSimulation &ps, int n) {
    for (int i = 0; i < n; ++i) {
        ps.Step(kDt);
    }
}

// Steps until the system stops; returns the game time that took (or -1 after maxSeconds).
float RunUntilStopped(ParticleSimulation &ps, float maxSeconds) {
    float t = 0.0f;
    // Time is computed as i * kDt rather than summed, so rounding doesn't build up over many
    // frames; the 1e-4 lets the last frame in when the product lands just over maxSeconds.
    for (int i = 1; i * kDt <= maxSeconds + 1e-4f; ++i) {
        ps.Step(kDt);
        t = i * kDt;
        if (!ps.IsAlive()) {
            return t;
        }
    }
    return -1.0f;
}

// Passing count as both minimum and maximum makes the burst size exact, and the zero rate leaves
// the burst as the only source of particles. Callers can still adjust the returned settings before
// Play.
ParticleSimulation Burst(int count, float lifetime, float duration, bool looping) {
    ParticleSimulation ps;
    ps.settings.duration = duration;
    ps.settings.looping = looping;
    ps.settings.rateOverTime = 0.0f;
    ps.settings.startLifetime = lifetime;
    ps.settings.bursts = {ParticleBurst{0.0f, count, count, 1, 0.01f, 1.0f}};
    return ps;
}

TEST(ParticleSimulation, NonLoopingBurstEndsWhenItsLastParticleAndItsCycleAreOver) {
    struct Case {
        float lifetime;
        float duration;
        float expectedEnd; // the later of the two
    };
    const Case cases[] = {{2.0f, 1.0f, 2.0f}, {0.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    for (const Case &c : cases) {
        ParticleSimulation ps = Burst(10, c.lifetime, c.duration, false);
        EXPECT_TRUE(ps.isStopped());
        EXPECT_FALSE(ps.IsAlive());
        ps.Play();
        EXPECT_TRUE(ps.isPlaying());
        ps.Step(kDt);
        EXPECT_EQ(ps.particleCount(), 10);
        // One frame was already stepped above, so it is added back. A timeout gives -1 + 0.02,
        // which fails the check below.
        const float end = RunUntilStopped(ps, 10.0f) + kDt;
        EXPECT_NEAR(end, c.expectedEnd, kDt + 1e-3f) << c.lifetime << " / " << c.duration;
        EXPECT_TRUE(ps.isStopped());
        EXPECT_FALSE(ps.isPlaying());
        EXPECT_EQ(ps.particleCount(), 0);
    }
}

TEST(ParticleSimulation, LoopingStaysAliveUntilStopThenFadesOut) {
    ParticleSimulation ps;
    ps.settings.duration = 1.0f;
    ps.settings.startLifetime = 0.5f;
    ps.settings.rateOverTime = 20.0f;
    ps.Play();
    for (int i = 0; i < 1500; ++i) { // 30 s
        ps.Step(kDt);
        ASSERT_TRUE(ps.IsAlive());
    }
    // Twenty a second, each living 0.5 s, settles at 20 * 0.5 = 10 alive.
    EXPECT_NEAR(ps.particleCount(), 10, 1);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()); // until its particles are gone
    EXPECT_TRUE(ps.IsAlive());
    int last = ps.particleCount();
    // 20 frames are 0.4 s, still inside the youngest particle's 0.5 s; the six frames after the
    // loop bring it to 0.52 s.
    for (int i = 0; i < 20; ++i) {
        ps.Step(kDt);
        EXPECT_LE(ps.particleCount(), last);
        last = ps.particleCount();
    }
    EXPECT_TRUE(ps.IsAlive());
    Steps(ps, 6); // the youngest particle is gone half a second after Stop
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_TRUE(ps.isStopped());

    // Playing again starts from the beginning.
    ps.Play();
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.time(), 0.0f);
}

TEST(ParticleSimulation, StopAndClearEndsAtOnceWhileClearAloneKeepsPlaying) {
    ParticleSimulation ps;
    ps.settings.rateOverTime = 50.0f;
    ps.Play();
    Steps(ps, 10);
    ASSERT_EQ(ps.particleCount(), 10);

    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());
    // At 50 a second, one 0.02 s frame is due one particle: Clear removed the particles but left
    // emission running.
    ps.Step(kDt);
    EXPECT_EQ(ps.particleCount(), 1);

    ps.Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_FALSE(ps.IsAlive());

    // Clearing a system that only waits for its particles ends it too.
    ps.Play();
    ps.Step(kDt);
    ps.Stop();
    ASSERT_TRUE(ps.IsAlive());
    ps.Clear();
    EXPECT_TRUE(ps.isStopped());
}

TEST(ParticleSimulation, PauseFreezesAndPlayResumes) {
    ParticleSimulation ps;
    ps.settings.rateOverTime = 50.0f;
    ps.Play();
    Steps(ps, 5);
    ps.Pause();
    EXPECT_TRUE(ps.isPaused());
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.IsAlive());
    // auto makes a copy here, so the later comparison is with the state at the pause and not with
    // the live list.
    const auto frozen = ps.particles();
    const float time = ps.time();
    Steps(ps, 50);
    ASSERT_EQ(ps.particleCount(), int(frozen.size()));
    EXPECT_EQ(ps.particles()[0].position, frozen[0].position);
    EXPECT_EQ(ps.time(), time);
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    ps.Step(kDt);
    // Play after Pause goes on from the stored time, unlike Play after a stop, which restarts at
    // 0.
    EXPECT_NEAR(ps.time(), time + kDt, 1e-5f);
}

TEST(ParticleSimulation, EmissionRateBurstCyclesDelayAndCap) {
    ParticleSimulation rate;
    rate.settings.rateOverTime = 10.0f;
    // A lifetime far beyond the test means nothing dies, so the count equals the number emitted:
    // 10 a second over 50 frames is 10.
    rate.settings.startLifetime = 100.0f;
    rate.Play();
    Steps(rate, 50);
    EXPECT_EQ(rate.particleCount(), 10);

    ParticleSimulation capped;
    capped.settings.rateOverTime = 100.0f;
    capped.settings.maxParticles = 5;
    capped.Play();
    capped.Step(1.0f);
    EXPECT_EQ(capped.particleCount(), 5);
    // Absurd rates and burst sizes are bounded by the cap, not looped over.
    capped.settings.rateOverTime = 1e12f;
    capped.settings.bursts = {ParticleBurst{0.0f, 2000000000, 2000000000, 1, 0.01f, 1.0f}};
    capped.settings.maxParticles = 50;
    capped.Step(1.0f);
    EXPECT_EQ(capped.particleCount(), 50);

    // A burst at 0.1 s of a 0.5 s looping cycle fires once per cycle.
    ParticleSimulation looping = Burst(3, 100.0f, 0.5f, true);
    looping.settings.bursts[0].time = 0.1f;
    looping.Play();
    // 100 frames are 2 s, or four cycles of 0.5 s with 3 particles each.
    Steps(looping, 100);
    EXPECT_EQ(looping.particleCount(), 12);

    // Repeats of one burst, after a start delay.
    ParticleSimulation delayed = Burst(2, 100.0f, 5.0f, false);
    delayed.settings.bursts[0].cycles = 3;
    delayed.settings.bursts[0].interval = 0.5f;
    delayed.settings.startDelay = 1.0f;
    delayed.Play();
    Steps(delayed, 50);
    EXPECT_EQ(delayed.particleCount(), 0);
    // Each steps value adds to those before it. Bursts of 2 fall at 0, 0.5 and 1 s after the
    // delay, and the checks sit well between them, so a frame's rounding can't change a count. The
    // last one shows that no fourth burst comes.
    const struct {
        int steps;
        int count;
    } checks[] = {{13, 2}, {25, 4}, {25, 6}, {50, 6}}; // at 0.26, 0.76, 1.26 and 2.26 s after the delay
    for (const auto &check : checks) {
        Steps(delayed, check.steps);
        EXPECT_EQ(delayed.particleCount(), check.count);
    }
}

TEST(ParticleSimulation, ParticlesMoveAlongTheConeAndFallWithGravity) {
    ParticleSimulation ps = Burst(1, 10.0f, 5.0f, false);
    ps.settings.startSpeed = 2.0f;
    ps.settings.shapeAngle = 0.0f;
    ps.settings.shapeRadius = 0.0f;
    ps.settings.gravityModifier = 1.0f;
    ps.Play();
    Steps(ps, 50);
    ASSERT_EQ(ps.particleCount(), 1);
    const engine::Particle &p = ps.particles()[0];
    EXPECT_NEAR(p.position.z, 2.0f, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // The tolerance is wider because velocity changes once a frame, which can shift the fall from
    // the exact 4.905 by about 9.81 * 0.02 / 2 = 0.098.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(p.remainingLifetime, 9.0f, 1e-3f);
}

TEST(ParticleSimulation, FixedSeedRepeatsEveryPlay) {
    ParticleSimulation ps;
    ps.settings.useAutoRandomSeed = false;
    ps.settings.randomSeed = 42;
    ps.settings.startSpeed = {1.0f, 5.0f};
    ps.settings.startSize = {0.5f, 2.0f};
    auto run = [&] {
        ps.Play();
        Steps(ps, 20);
        auto out = ps.particles();
        // Clearing as well as stopping makes the next Play a fresh start; a plain Stop would leave
        // the first run's particles alive into the second.
        ps.Stop(ParticleStopBehavior::StopEmittingAndClear);
        return out;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Without this, two empty runs would pass the loop with nothing compared.
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_GE(a[i].size, 0.5f);
        EXPECT_LE(a[i].size, 2.0f);
    }
}

} // namespace
