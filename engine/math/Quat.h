// Rotation helpers in our frame (y up, +z forward, x right, left-handed; angles in degrees).
//
// Euler angles (x, y, z) apply z first, then x, then y: q = qy * qx * qz. Reading them back gives each angle in
// [0, 360). Rotate a vector with `q * v`; combine with `a * b` (b applied first).
#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

/// Quaternion helpers; quaternions are glm::quat.
struct Quat {
    /// The rotation that changes nothing.
    static Quaternion identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

    /// Rotation by Euler angles in degrees: z about the forward axis, then x, then y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3 &angles) { return Euler(angles.x, angles.y, angles.z); }
    /// The Euler angles of q in degrees, each in [0, 360).
    static Vector3 ToEuler(const Quaternion &q);

    /// Rotation by `angle` degrees about `axis` (clockwise looking along the axis); a zero axis gives identity.
    static Quaternion AngleAxis(float angle, const Vector3 &axis);
    /// The rotation that maps +z to forward and +y as near to up as possible; a zero forward gives identity.
    static Quaternion LookRotation(const Vector3 &forward, const Vector3 &up = Vector3(0.0f, 1.0f, 0.0f));
    /// The shortest rotation that turns direction `from` into direction `to`.
    static Quaternion FromToRotation(const Vector3 &from, const Vector3 &to);

    /// Angle between two rotations in degrees, in [0, 180].
    static float Angle(const Quaternion &a, const Quaternion &b);
    static float Dot(const Quaternion &a, const Quaternion &b) { return glm::dot(a, b); }

    /// Spherical interpolation the short way (t clamped to [0, 1]).
    static Quaternion Slerp(const Quaternion &a, const Quaternion &b, float t);
    static Quaternion SlerpUnclamped(const Quaternion &a, const Quaternion &b, float t);
    /// Normalised linear interpolation the short way (t clamped to [0, 1]).
    static Quaternion Lerp(const Quaternion &a, const Quaternion &b, float t);
    static Quaternion LerpUnclamped(const Quaternion &a, const Quaternion &b, float t);
    /// Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion &from, const Quaternion &to, float maxDegreesDelta);

    static Quaternion Inverse(const Quaternion &q) { return glm::inverse(q); }
    /// q scaled to unit length; a zero quaternion gives identity.
    static Quaternion Normalize(const Quaternion &q);
};

} // namespace engine
