/*
 * Checks the engine's static random generator in two ways: seeded, for its ranges, shapes and
 * repeatability, and replaced by a scripted source that hands out queued values. Calls keep going
 * through the same static functions after the swap, so code under test need not know which source
 * answers.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using namespace engine;

namespace {

/// Each test leaves the engine generator as it found it.
class RandomTest : public testing::Test {
  protected:
    void TearDown() override { Random::ResetSource(); }
};

} // namespace

TEST_F(RandomTest, IntegerRangesExcludeTheUpperBound) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(2, 6);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    // All four values must turn up, which also catches a range that never reaches its last allowed
    // value, 5.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Empty and reversed ranges return the lower argument instead of failing.
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST_F(RandomTest, RealRangesStayInsideBothBoundsAndShapesInsideUnitSize) {
    Random::InitState(11);
    for (int i = 0; i < 2000; ++i) {
        float v = Random::Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-5f);
        ASSERT_NEAR(glm::length(Random::rotation()), 1.0f, 1e-5f);
    }
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(Random::Range(0, 1000) + Random::value());
    Random::InitState(42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Random::Range(0, 1000) + Random::value(), first[i]);
}

TEST_F(RandomTest, ScriptedSourceAnswersInQueuedOrder) {
    // Ownership moves to the generator. The returned pointer serves to queue values and read the
    // history while the script is installed.
    auto *script = Random::SetSource(std::make_unique<ScriptedRandom>());
    script->Ints({3, 0}).Floats({0.25f, 1.0f});
    EXPECT_EQ(Random::Range(0, 5), 3);
    EXPECT_EQ(Random::value(), 0.25f);
    EXPECT_EQ(Random::Range(0, 2), 0);
    // A queued float is the result itself, not a fraction of the range: 1.0 comes back as 1.0, not
    // scaled to 2.0.
    EXPECT_EQ(Random::Range(0.0f, 2.0f), 1.0f);
    EXPECT_EQ(Random::Range(4, 4), 4); // an empty range draws nothing
    EXPECT_EQ(script->History(),
              (std::vector<std::string>{"int[0,5)=3", "float[0,1]=0.25", "int[0,2)=0", "float[0,2]=1"}));
    try {
        Random::Range(0, 10);
        FAIL() << "an empty script must not answer";
    } catch (const ScriptedRandomError &e) {
        // Four draws were recorded before this one, so the failing call counts as draw 5.
        EXPECT_STREQ(e.what(), "ScriptedRandom: no int queued for Range(0, 10) at draw 5");
    }
    // A queued value that does not fit the requested range throws rather than being clamped.
    script->Ints({10});
    EXPECT_THROW(Random::Range(0, 10), ScriptedRandomError); // 10 is outside [0, 10)
}

TEST_F(RandomTest, ScriptedSourceCanFallBackToASeededGenerator) {
    auto *script = Random::SetSource(std::make_unique<ScriptedRandom>());
    script->Ints({1}).FallBackTo(5);
    // The queued value is used first; the seeded generator answers only once the queue is empty.
    EXPECT_EQ(Random::Range(0, 3), 1);
    int v = Random::Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    EXPECT_EQ(script->PendingInts(), 0u);
}
