// Vector helpers in our frame (y up, +z forward, x right, left-handed; angles in degrees).
#pragma once

#include <cmath>

#include "engine/math/MathTypes.h"
#include "engine/math/Mathf.h"

namespace engine {

/// Vector3 helpers; vectors are glm::vec3.
struct Vec3 {
    static constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
    static constexpr Vector3 one{1.0f, 1.0f, 1.0f};
    static constexpr Vector3 up{0.0f, 1.0f, 0.0f};
    static constexpr Vector3 down{0.0f, -1.0f, 0.0f};
    static constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
    static constexpr Vector3 back{0.0f, 0.0f, -1.0f};
    static constexpr Vector3 right{1.0f, 0.0f, 0.0f};
    static constexpr Vector3 left{-1.0f, 0.0f, 0.0f};

    /// Below this length a vector counts as zero for normalising and projecting.
    static constexpr float kNormalizeEpsilon = 1e-5f;

    static float Dot(const Vector3 &a, const Vector3 &b) { return glm::dot(a, b); }
    /// Cross product: Cross(right, up) == forward.
    static Vector3 Cross(const Vector3 &a, const Vector3 &b) { return glm::cross(a, b); }
    static float Magnitude(const Vector3 &v) { return glm::length(v); }
    static float SqrMagnitude(const Vector3 &v) { return glm::dot(v, v); }
    static float Distance(const Vector3 &a, const Vector3 &b) { return glm::length(a - b); }
    /// Component-wise product.
    static Vector3 Scale(const Vector3 &a, const Vector3 &b) { return a * b; }
    static Vector3 Min(const Vector3 &a, const Vector3 &b) { return glm::min(a, b); }
    static Vector3 Max(const Vector3 &a, const Vector3 &b) { return glm::max(a, b); }

    /// The unit vector along v; a (near) zero vector gives zero, never NaN.
    static Vector3 Normalize(const Vector3 &v) {
        float len = glm::length(v);
        return len > kNormalizeEpsilon ? v / len : zero;
    }

    static Vector3 Lerp(const Vector3 &a, const Vector3 &b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 LerpUnclamped(const Vector3 &a, const Vector3 &b, float t) { return a + (b - a) * t; }

    /// Moves current towards target by at most maxDistanceDelta.
    static Vector3 MoveTowards(const Vector3 &current, const Vector3 &target, float maxDistanceDelta) {
        Vector3 delta = target - current;
        float dist = glm::length(delta);
        if (dist <= maxDistanceDelta || dist == 0.0f)
            return target;
        return current + delta / dist * maxDistanceDelta;
    }

    /// Unsigned angle between two vectors in degrees, in [0, 180]; 0 when either is zero.
    static float Angle(const Vector3 &from, const Vector3 &to) {
        float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
        if (denom < 1e-15f)
            return 0.0f;
        float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
        return std::acos(d) * Mathf::Rad2Deg;
    }
    /// Angle from `from` to `to` in degrees, positive when turning clockwise looking along `axis`.
    static float SignedAngle(const Vector3 &from, const Vector3 &to, const Vector3 &axis) {
        float angle = Angle(from, to);
        return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
    }

    /// v shortened to at most maxLength.
    static Vector3 ClampMagnitude(const Vector3 &v, float maxLength) {
        float sq = SqrMagnitude(v);
        if (sq > maxLength * maxLength)
            return v / std::sqrt(sq) * maxLength;
        return v;
    }

    /// The part of v along onNormal; zero when onNormal is zero.
    static Vector3 Project(const Vector3 &v, const Vector3 &onNormal) {
        float sq = SqrMagnitude(onNormal);
        if (sq < kNormalizeEpsilon * kNormalizeEpsilon)
            return zero;
        return onNormal * (Dot(v, onNormal) / sq);
    }
    /// v with its part along planeNormal removed.
    static Vector3 ProjectOnPlane(const Vector3 &v, const Vector3 &planeNormal) { return v - Project(v, planeNormal); }
    /// v mirrored at the plane with this (unit) normal.
    static Vector3 Reflect(const Vector3 &v, const Vector3 &normal) { return v - 2.0f * Dot(normal, v) * normal; }

    /// Spherical interpolation of directions; the length is interpolated linearly (t clamped).
    static Vector3 Slerp(const Vector3 &a, const Vector3 &b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    /// Spherical interpolation with t unclamped.
    static Vector3 SlerpUnclamped(const Vector3 &a, const Vector3 &b, float t) {
        float lenA = glm::length(a);
        float lenB = glm::length(b);
        if (lenA < kNormalizeEpsilon || lenB < kNormalizeEpsilon)
            return LerpUnclamped(a, b, t);
        Vector3 da = a / lenA;
        Vector3 db = b / lenB;
        float d = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
        float theta = std::acos(d);
        if (theta < 1e-5f)
            return LerpUnclamped(a, b, t);
        Vector3 axis = Cross(da, db);
        if (SqrMagnitude(axis) < 1e-12f) {
            // Opposite directions: any perpendicular axis will do.
            axis = Cross(da, std::fabs(da.x) < 0.9f ? right : up);
        }
        axis = glm::normalize(axis);
        Vector3 dir = glm::angleAxis(theta * t, axis) * da;
        return dir * Mathf::LerpUnclamped(lenA, lenB, t);
    }

    /// Critically damped approach towards target (speed limited to maxSpeed); velocity is kept by the caller.
    static Vector3 SmoothDamp(const Vector3 &current, Vector3 target, Vector3 &currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime) {
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        Vector3 originalTarget = target;
        Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
        target = current - change;
        Vector3 temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * decay;
        Vector3 output = target + (change + temp) * decay;
        if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
            output = originalTarget;
            currentVelocity = zero;
        }
        return output;
    }
};

} // namespace engine
