/*
 * Checks curve evaluation against values worked out separately: Hermite interpolation between
 * keys, wrapping outside them, stepped and empty curves, non-finite times and the JSON form. A key
 * lists time, value, in tangent and out tangent, so a segment takes its slopes from the left key's
 * last number and the right key's third.
 */
#include "engine/anim/AnimationCurve.h"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Cubic Hermite written out by hand for one segment.
float Hermite(float t0, float v0, float m0, float t1, float v1, float m1, float t) {
    // Tangents are slopes per unit of time, so they are scaled by d once the time is mapped to s
    // in 0..1. The two key times must differ, or s divides by zero.
    float d = t1 - t0;
    float s = (t - t0) / d;
    return (2 * s * s * s - 3 * s * s + 1) * v0 + (s * s * s - 2 * s * s + s) * d * m0 +
           (-2 * s * s * s + 3 * s * s) * v1 + (s * s * s - s * s) * d * m1;
}

} // namespace

TEST(AnimationCurve, MatchesHandComputedHermiteInsideEachSegment) {
    AnimationCurve c({{0, 0, 0, 2}, {2, 1, -1, 0.5f}, {3, -1, 4, 0}});
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f, 2.25f, 2.9f, 3.0f}) {
        float expected = t <= 2 ? Hermite(0, 0, 2, 2, 1, -1, t) : Hermite(2, 1, 0.5f, 3, -1, 4, t);
        EXPECT_NEAR(c.Evaluate(t), expected, 1e-5f) << t;
    }
    // Concrete check: midpoint of the first segment = 0.5*0 + 0.25*2*2*... = 0.5 + (0.125*2*2) + (-0.125*2*-1)
    EXPECT_NEAR(c.Evaluate(1), 0.5f + 0.5f + 0.25f, 1e-6f);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 4);
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(10), 4);
    c.postWrapMode = WrapMode::Loop;
    c.preWrapMode = WrapMode::Loop;
    // The keys span 1 to 3 with slope 2. Looped, 3.5 lands on 1.5 and gives 1, while 0.5 lands on
    // 2.5 and gives 3.
    EXPECT_NEAR(c.Evaluate(3.5f), 1, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.5f), 3, 1e-5f);
    c.postWrapMode = WrapMode::PingPong;
    // Mirrored, 3.5 turns back to 2.5 and gives 3. 5.5 is 4.5 past the start, one full cycle of 4
    // plus 0.5, so it reads 1.5 and gives 1.
    EXPECT_NEAR(c.Evaluate(3.5f), 3, 1e-5f);
    EXPECT_NEAR(c.Evaluate(5.5f), 1, 1e-5f);
}

TEST(AnimationCurve, DegenerateCurvesAndSteps) {
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
    EXPECT_EQ(AnimationCurve({{2, 7, 0, 0}}).Evaluate(-5), 7);
    // An infinite tangent makes the segment a step: 1 holds until the next key's time, where 5
    // takes over.
    AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 5);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // With flat ends the curve is 3s^2 - 2s^3, so s = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
}

TEST(AnimationCurve, NonFiniteTimesGiveTheFirstKeyInsteadOfReadingPastTheKeys) {
    // A time of 0/0 (a zero duration) or infinity wrapped by a loop must stay inside the keys.
    AnimationCurve c({{0, 2, 0, 0}, {1, 5, 0, 0}, {2, 3, 0, 0}});
    for (WrapMode mode : {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong}) {
        c.preWrapMode = c.postWrapMode = mode;
        EXPECT_EQ(c.Evaluate(NAN), 2) << WrapModeName(mode);
        EXPECT_EQ(c.Evaluate(-INFINITY), 2) << WrapModeName(mode);
        EXPECT_EQ(c.Evaluate(INFINITY), mode == WrapMode::Clamp ? 3 : 2) << WrapModeName(mode);
    }
}

TEST(AnimationCurve, JsonRoundTripAndErrors) {
    auto j = nlohmann::json::parse(R"({"keys": [[0, 0, 0, 1], {"time": 1, "value": 2, "inTangent": "inf"}],
        "postWrapMode": "PingPong"})");
    AnimationCurve c;
    std::string error;
    ASSERT_TRUE(AnimationCurve::FromJson(j, c, error)) << error;
    EXPECT_EQ(c.postWrapMode, WrapMode::PingPong);
    EXPECT_TRUE(std::isinf(c.keys()[1].inTangent));
    AnimationCurve back;
    ASSERT_TRUE(AnimationCurve::FromJson(c.ToJson(), back, error));
    // 1.5 lies past the last key, so the wrap mode must survive the round trip as well as the
    // keys.
    EXPECT_FLOAT_EQ(back.Evaluate(1.5f), c.Evaluate(1.5f));

    EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [[0]]})"), c, error));
    EXPECT_EQ(error, "curve key 0: expected [time, value, inTangent, outTangent]");
    EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(R"({"keys": [], "preWrapMode": "Once"})"), c, error));
    EXPECT_EQ(error, "curve field 'preWrapMode': expected \"Clamp\", \"Loop\" or \"PingPong\"");
}
