/*
 * Clones a ParticleSystem through its Fields declaration and checks that original and copy
 * simulate identically. FieldTaker walks the source and records one setter per plain field;
 * FieldGiver walks the clone and runs them in turn. Names are ignored, so the pairing rests on
 * position alone: Fields must visit the same members in the same order on both objects.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fx/ParticleSystem.h"

using namespace engine;

namespace {

// Copies an object field by field through its Fields declaration, the way templates are cloned.
struct FieldTaker {
    std::vector<std::function<void(void *)>> setters;
    template <class V> void operator()(const char *, V &value) {
        // A member that has its own Fields is entered rather than stored, so nested settings
        // flatten into the one list.
        if constexpr (requires(V & v, FieldTaker & f) { v.Fields(f); }) {
            value.Fields(*this);
        } else {
            // Captures the field's address, so the value is read when the setter runs and the
            // source must still be alive then. The cast holds only if dst points to the same type
            // V.
            setters.push_back([src = &value](void *dst) { *static_cast<V *>(dst) = *src; });
        }
    }
};
struct FieldGiver {
    std::vector<std::function<void(void *)>> &setters;
    size_t next = 0;
    template <class V> void operator()(const char *, V &value) {
        if constexpr (requires(V & v, FieldGiver & f) { v.Fields(f); }) {
            value.Fields(*this);
        } else {
            // at() throws if the clone visits more fields than were recorded; the test's check on
            // next catches fewer.
            setters.at(next++)(&value);
        }
    }
};

TEST(ParticleFields, AnEffectClonedThroughItsFieldsPlaysTheSame) {
    ParticleSystem source;
    ParticleSettings &s = source.main();
    s.duration = 0.7f;
    s.looping = false;
    s.startDelay = 0.1f;
    s.startLifetime = {0.4f, 0.9f};
    s.startSpeed = {1.0f, 3.0f};
    s.startSize = {0.2f, 0.6f};
    s.startRotation = {0, 0, 45};
    s.startColor = {1, 0, 0, 1};
    s.startColorMax = {0, 0, 1, 0.5f};
    s.gravityModifier = 0.3f;
    s.simulationSpeed = 1.5f;
    s.maxParticles = 7;
    s.rateOverTime = 30.0f;
    s.bursts = {ParticleBurst{0.2f, 2, 4, 2, 0.1f, 1.0f}};
    s.shapeAngle = 10.0f;
    s.shapeRadius = 0.3f;
    // The seed is fixed because two effects with automatic seeds could differ even when their
    // settings match.
    s.useAutoRandomSeed = false;
    s.randomSeed = 7;
    source.playOnAwake = false;
    source.useUnscaledTime = true;

    FieldTaker taker;
    source.Fields(taker);
    ParticleSystem clone;
    FieldGiver giver{taker.setters};
    clone.Fields(giver);
    EXPECT_EQ(giver.next, taker.setters.size());
    EXPECT_FALSE(clone.playOnAwake);
    EXPECT_TRUE(clone.useUnscaledTime);

    ParticleSimulation a, b;
    a.settings = source.main();
    b.settings = clone.main();
    a.Play();
    b.Play();
    for (int i = 0; i < 40; ++i) {
        a.Step(0.02f);
        b.Step(0.02f);
        ASSERT_EQ(a.particleCount(), b.particleCount());
        for (int k = 0; k < a.particleCount(); ++k) {
            ASSERT_EQ(a.particles()[k].position, b.particles()[k].position);
            ASSERT_EQ(a.particles()[k].color, b.particles()[k].color);
            ASSERT_EQ(a.particles()[k].size, b.particles()[k].size);
            ASSERT_EQ(a.particles()[k].rotation, b.particles()[k].rotation);
        }
    }
    EXPECT_EQ(a.isStopped(), b.isStopped());
}

} // namespace
