/*
 * Builds rotations from angles, axes and directions, reads them back as Euler angles, and blends
 * between them. Degrees are converted to radians before they reach GLM. Builders given a direction
 * or axis too short to normalise return identity instead of dividing by zero. Blends end in
 * Normalize, and RotateTowards measures with Angle before stepping with SlerpUnclamped.
 */
#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

/// An angle in degrees wrapped into [0, 360).
float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs a full turn added to become
    // 270.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    auto result = static_cast<float>(wrapped);
    // A tiny negative angle rounds up to 360 in single precision.
    if (result >= 360.0f)
        result = 0.0f;
    return result;
}

} // namespace

Quaternion Quat::Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vector3(1.0f, 0.0f, 0.0f));
    Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vector3(0.0f, 1.0f, 0.0f));
    Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vector3(0.0f, 0.0f, 1.0f));
    // ToEuler's matrix terms assume this order; change both together.
    return qy * qx * qz;
}

Vector3 Quat::ToEuler(const Quaternion &quat) {
    double w = quat.w, x = quat.x, y = quat.y, z = quat.z;
    double len = std::sqrt(w * w + x * x + y * y + z * z);
    if (len < 1e-20)
        return Vector3(0.0f);
    w /= len;
    x /= len;
    y /= len;
    z /= len;
    // Rows and columns of the rotation matrix R = Ry * Rx * Rz that the angles come from.
    double r00 = 1.0 - 2.0 * (y * y + z * z);
    double r02 = 2.0 * (x * z + w * y);
    double r10 = 2.0 * (x * y + w * z);
    double r11 = 1.0 - 2.0 * (x * x + z * z);
    double r12 = 2.0 * (y * z - w * x);
    double r20 = 2.0 * (x * z - w * y);
    double r22 = 1.0 - 2.0 * (x * x + y * y);
    // r12 is -sin(x). Rounding can push it just past 1, where asin would return NaN.
    double sinX = std::clamp(-r12, -1.0, 1.0);
    constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
    double ax = std::asin(sinX);
    double ay;
    double az;
    // Here cos(x) is a positive factor in both atan2 arguments and cancels out. Since asin stays
    // within 90 degrees of zero, angles may read back differently for the same rotation: (100, 0,
    // 0) returns as (80, 180, 180).
    if (std::fabs(sinX) < 0.9999995) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so all of it goes to y.
        ay = std::atan2(-r20, r00);
        // For example, (90, 30, 10) reads back as (90, 20, 0), the same rotation.
        az = 0.0;
    }
    return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
}

Quaternion Quat::AngleAxis(float angle, const Vector3 &axis) {
    float len = glm::length(axis);
    if (len < 1e-12f)
        return identity();
    return glm::angleAxis(angle * Mathf::Deg2Rad, axis / len);
}

Quaternion Quat::LookRotation(const Vector3 &forward, const Vector3 &up) {
    float len = glm::length(forward);
    if (len < 1e-12f)
        return identity();
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    float rlen = glm::length(r);
    // A zero up vector also lands here.
    if (rlen < 1e-6f) {
        // Up is parallel to forward: no roll is defined, take the shortest turn from +z.
        return FromToRotation(Vector3(0.0f, 0.0f, 1.0f), f);
    }
    r /= rlen;
    // Recomputing up from two perpendicular unit vectors keeps the matrix columns orthonormal even
    // when the given up is tilted.
    Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion Quat::FromToRotation(const Vector3 &from, const Vector3 &to) {
    float lf = glm::length(from);
    float lt = glm::length(to);
    if (lf < 1e-12f || lt < 1e-12f)
        return identity();
    Vector3 a = from / lf;
    Vector3 b = to / lt;
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return identity();
    // Opposite directions leave the axis undefined and s near zero, so a half turn about some
    // perpendicular axis is used. The x axis supplies it unless a lies along x, then y does.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Vector3(1.0f, 0.0f, 0.0f), a);
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(Vector3(0.0f, 1.0f, 0.0f), a);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    // s is twice the cosine of the half angle, so no trigonometry is needed: at 90 degrees d = 0,
    // s is about 1.414 and w about 0.707.
    float s = std::sqrt((1.0f + d) * 2.0f);
    Vector3 c = glm::cross(a, b) / s;
    return glm::normalize(Quaternion(s * 0.5f, c.x, c.y, c.z));
}

float Quat::Angle(const Quaternion &a, const Quaternion &b) {
    // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
    // angle, so 0.707 means about 90 degrees.
    float d = std::min(std::fabs(glm::dot(Normalize(a), Normalize(b))), 1.0f);
    if (d > 1.0f - 1e-7f)
        return 0.0f;
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quat::Slerp(const Quaternion &a, const Quaternion &b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quat::SlerpUnclamped(const Quaternion &a, const Quaternion &b, float t) {
    return Normalize(glm::slerp(a, b, t));
}

Quaternion Quat::Lerp(const Quaternion &a, const Quaternion &b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quat::LerpUnclamped(const Quaternion &a, const Quaternion &b, float t) {
    // Negating b keeps its rotation but picks the shorter arc.
    Quaternion target = glm::dot(a, b) < 0.0f ? -b : b;
    return Normalize(a * (1.0f - t) + target * t);
}

Quaternion Quat::RotateTowards(const Quaternion &from, const Quaternion &to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f || maxDegreesDelta >= angle)
        return to;
    // With 90 degrees between them and a step of 30, t is 1/3. A negative step gives a negative t
    // and turns away from the target.
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Quat::Normalize(const Quaternion &q) {
    float len = glm::length(q);
    if (len < 1e-20f)
        return identity();
    return q / len;
}

} // namespace engine
