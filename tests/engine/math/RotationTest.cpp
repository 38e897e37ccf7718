/*
 * Pins down the rotation conventions that the rest of the engine's math depends on: a left-handed
 * frame, angles in degrees, Euler order Z, X, Y, and angles read back in [0, 360). Results are
 * mostly compared by what they do to a vector or by the angle between two rotations, because
 * different numbers can describe the same turn.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3 &a, const Vector3 &b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(Rotation, AxesFollowTheLeftHandedFrame) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);
    ExpectNear(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);
    ExpectNear(Vec3::Cross(Vec3::right, Vec3::up), Vec3::forward);
    ExpectNear(Quat::AngleAxis(90, Vec3::up) * Vec3::forward, Vec3::right);
}

TEST(Rotation, EulerAppliesZThenXThenY) {
    // In a quaternion product the rightmost factor acts first, so Z is written last.
    Quaternion composed = Quat::Euler(0, 40, 0) * Quat::Euler(30, 0, 0) * Quat::Euler(0, 0, 50);
    EXPECT_LT(Quat::Angle(Quat::Euler(30, 40, 50), composed), 0.01f);
}

TEST(Rotation, EulerReadsBackInRangeAndRoundTrips) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    // Angles are wrapped into range: -10 becomes 350, 370 becomes 10, and 735 becomes 15. The tiny
    // negative case must give 359.999 and not round up to 360.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-10, 370, 0}, {350, 10, 0}},
        {{30, -45, 720 + 15}, {30, 315, 15}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-0.001f, -0.001f, -0.001f}, {359.999f, 359.999f, 359.999f}},
        {{45, 180, 270}, {45, 180, 270}},
    };
    for (const auto &c : cases) {
        Vector3 out = Quat::ToEuler(Quat::Euler(c.in));
        SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.y << "," << c.in.z);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
        ExpectNear(out, c.expected, 2e-3f);
    }
    // Any rotation, including the straight up and down ones, reads back to the same rotation.
    for (float x : {-90.0f, -89.9f, -30.0f, 0.0f, 60.0f, 90.0f, 135.0f, 270.0f}) {
        for (float y : {0.0f, 77.0f, 200.0f}) {
            for (float z : {0.0f, 13.0f, 300.0f}) {
                Quaternion q = Quat::Euler(x, y, z);
                // Rotations are compared here, not angles: looking straight up or down, yaw and
                // roll turn about the same line, so many triples mean the same rotation.
                EXPECT_LT(Quat::Angle(q, Quat::Euler(Quat::ToEuler(q))), 0.05f) << x << "," << y << "," << z;
            }
        }
    }
}

TEST(Rotation, LookRotationMapsForwardAndKeepsUp) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-4, -1, 0.5f}};
    for (const auto &d : dirs) {
        Quaternion q = Quat::LookRotation(d);
        ExpectNear(q * Vec3::forward, Vec3::Normalize(d));
        EXPECT_NEAR((q * Vec3::right).y, 0.0f, 1e-5f); // no roll: right stays level
        EXPECT_GT((q * Vec3::up).y, 0.0f);
    }
    EXPECT_LT(Quat::Angle(Quat::LookRotation(Vec3::right), Quat::Euler(0, 90, 0)), 0.01f);
    // A zero vector has no direction to face, so the result is the identity.
    EXPECT_EQ(Quat::LookRotation(Vec3::zero), Quat::identity());
    ExpectNear(Quat::LookRotation(Vec3::up) * Vec3::forward, Vec3::up); // up parallel to forward
}

TEST(Rotation, FromToAngleSlerpAndRotateTowards) {
    // Opposite vectors leave the turning axis open, so only the end of the turn is checked.
    ExpectNear(Quat::FromToRotation(Vec3::forward, Vec3::back) * Vec3::forward, Vec3::back);
    // Input lengths do not matter; only the directions are matched.
    ExpectNear(Quat::FromToRotation({1, 1, 0}, {0, 0, 5}) * Vec3::Normalize({1, 1, 0}), Vec3::forward);
    EXPECT_NEAR(Quat::Angle(Quat::identity(), Quat::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // The short way: 350 degrees of yaw is 10 degrees away.
    EXPECT_NEAR(Quat::Angle(Quat::identity(), Quat::Euler(0, 350, 0)), 10.0f, 1e-3f);
    // Half of the 10-degree short way goes backwards from 0 to -5, which reads back as 355. The
    // long way would give 175.
    Quaternion half = Quat::Slerp(Quat::identity(), Quat::Euler(0, 350, 0), 0.5f);
    EXPECT_NEAR(Quat::ToEuler(half).y, 355.0f, 1e-2f);
    // The interpolation factor is clamped to 1, so 2 gives the end rotation.
    EXPECT_EQ(Quat::Slerp(Quat::identity(), Quat::Euler(0, 90, 0), 2.0f),
              Quat::Slerp(Quat::identity(), Quat::Euler(0, 90, 0), 1.0f));
    Quaternion step = Quat::RotateTowards(Quat::identity(), Quat::Euler(0, 90, 0), 30.0f);
    EXPECT_NEAR(Quat::ToEuler(step).y, 30.0f, 1e-2f);
    // Only 20 degrees remain of the 30 allowed, so the target itself is returned, with no
    // overshoot.
    EXPECT_EQ(Quat::RotateTowards(Quat::identity(), Quat::Euler(0, 20, 0), 30.0f), Quat::Euler(0, 20, 0));
    ExpectNear(Quat::Inverse(Quat::Euler(10, 20, 30)) * (Quat::Euler(10, 20, 30) * Vector3(1, 2, 3)), {1, 2, 3});
}
