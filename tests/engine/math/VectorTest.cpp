/*
 * Checks the vector and scalar helpers with values small enough to work out by hand, concentrating
 * on the inputs where a plain formula would divide by zero, overshoot or take the long way round a
 * circle. The damping functions keep their velocity in a variable owned by the caller, so those
 * tests call them in a loop with the same variable.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vec3.h"

using namespace engine;

TEST(Vector, NormalizeOfZeroIsZeroNotNaN) {
    EXPECT_EQ(Vec3::Normalize(Vec3::zero), Vec3::zero);
    // Lengths this small count as zero; dividing by them would blow rounding noise up into a
    // direction.
    EXPECT_EQ(Vec3::Normalize({0, 1e-7f, 0}), Vec3::zero);
    EXPECT_NEAR(Vec3::Magnitude(Vec3::Normalize({3, 4, 0})), 1.0f, 1e-6f);
    EXPECT_EQ(Vec3::Project({1, 2, 3}, Vec3::zero), Vec3::zero);
    EXPECT_EQ(Vec3::Angle(Vec3::zero, Vec3::up), 0.0f);
}

TEST(Vector, AnglesProjectionsAndReflection) {
    EXPECT_NEAR(Vec3::Angle(Vec3::forward, Vec3::right), 90.0f, 1e-4f);
    // Turning from forward to right is clockwise seen from above: positive about +y.
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.0f, 1e-4f);
    // The axis length cancels out: the dot product 15 over the squared length 25, times 5, gives
    // 3.
    EXPECT_EQ(Vec3::Project({2, 3, 4}, {0, 5, 0}), Vector3(0, 3, 0));
    EXPECT_EQ(Vec3::ProjectOnPlane({2, 3, 4}, Vec3::up), Vector3(2, 0, 4));
    EXPECT_EQ(Vec3::Reflect({1, -1, 0}, Vec3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vec3::ClampMagnitude({0, 0, 10}, 2), Vector3(0, 0, 2));
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), Vector3(0, 0, 3));
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {0, 0, 1}, 3), Vector3(0, 0, 1));
    // Direction and length are interpolated separately: halfway between lengths 1 and 3 is 2, at
    // half of the 90 degrees.
    Vector3 mid = Vec3::Slerp(Vec3::forward, Vec3::right * 3.0f, 0.5f);
    EXPECT_NEAR(Vec3::Magnitude(mid), 2.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle(mid, Vec3::forward), 45.0f, 1e-3f);
    // Between opposite vectors any perpendicular direction is a valid midpoint, so only the angle
    // is checked.
    EXPECT_NEAR(Vec3::Angle(Vec3::Slerp(Vec3::forward, Vec3::back, 0.5f), Vec3::forward), 90.0f, 1e-3f);
}

TEST(Vector, SmoothDampArrivesWithoutOvershoot) {
    float v = 0.0f, x = 0.0f;
    Vector3 vel(0.0f), p(0.0f);
    // 300 steps of 0.02 s are 6 s, twenty times the smoothing time, enough to settle within the
    // tolerance.
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 0.02f);
        p = Vec3::SmoothDamp(p, {0, 0, 10}, vel, 0.3f, Mathf::Infinity, 0.02f);
        ASSERT_LE(x, 10.0f);
        ASSERT_LE(p.z, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    // A speed limit caps the approach per step.
    float lv = 0.0f;
    float limited = Mathf::SmoothDamp(0.0f, 100.0f, lv, 0.1f, 5.0f, 0.02f);
    // The limit of 5 units a second allows about 0.1 in one step; the bound leaves room for twice
    // that.
    EXPECT_LE(limited, 5.0f * 0.02f * 2.0f);
}

TEST(Mathf, ScalarHelpers) {
    struct Case {
        const char *what;
        float got;
        float expected;
    };
    // Equal ends in InverseLerp yield 0 instead of a division by zero. PingPong of 3 over length 2
    // has turned back by 1, leaving 1. LerpAngle does not wrap its result, so halfway from 350 to
    // 10 is 360, not 0.
    const Case cases[] = {
        {"Clamp01 above", Mathf::Clamp01(1.5f), 1.0f},
        {"Lerp clamps", Mathf::Lerp(0, 10, 2), 10.0f},
        {"LerpUnclamped", Mathf::LerpUnclamped(0, 10, 2), 20.0f},
        {"InverseLerp", Mathf::InverseLerp(10, 20, 15), 0.5f},
        {"InverseLerp equal ends", Mathf::InverseLerp(3, 3, 5), 0.0f},
        {"Repeat negative", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
        {"Repeat", Mathf::Repeat(7.5f, 3.0f), 1.5f},
        {"PingPong rising", Mathf::PingPong(1.5f, 2.0f), 1.5f},
        {"PingPong falling", Mathf::PingPong(3.0f, 2.0f), 1.0f},
        {"MoveTowards", Mathf::MoveTowards(0, 10, 4), 4.0f},
        {"MoveTowards arrives", Mathf::MoveTowards(9, 10, 4), 10.0f},
        {"DeltaAngle across 0", Mathf::DeltaAngle(350, 10), 20.0f},
        {"DeltaAngle back", Mathf::DeltaAngle(10, 350), -20.0f},
        {"LerpAngle short way", Mathf::LerpAngle(350, 10, 0.5f), 360.0f},
        {"MoveTowardsAngle", Mathf::MoveTowardsAngle(350, 10, 5), 355.0f},
        {"Sign of zero", Mathf::Sign(0.0f), 1.0f},
        {"Sign", Mathf::Sign(-3.0f), -1.0f},
        {"RoundToInt half to even", static_cast<float>(Mathf::RoundToInt(2.5f)), 2.0f},
        {"RoundToInt half to even up", static_cast<float>(Mathf::RoundToInt(3.5f)), 4.0f},
        {"RoundToInt negative", static_cast<float>(Mathf::RoundToInt(-2.5f)), -2.0f},
        {"FloorToInt", static_cast<float>(Mathf::FloorToInt(-0.5f)), -1.0f},
        {"CeilToInt", static_cast<float>(Mathf::CeilToInt(0.2f)), 1.0f},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-5f) << c.what;
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    float av = 0.0f;
    // The target 10 is taken as 370, the nearest equivalent to 350, and the result is left
    // unwrapped.
    float a = 350.0f;
    for (int i = 0; i < 200; ++i)
        a = Mathf::SmoothDampAngle(a, 10.0f, av, 0.2f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(a, 370.0f, 1e-2f); // went the short way round
}
