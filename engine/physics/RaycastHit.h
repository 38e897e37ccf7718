// The result of a ray cast against colliders.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// Where a ray met a collider; `collider` reads as empty when nothing was hit.
struct RaycastHit {
    /// Impact point in world space.
    Vector3 point{0.0f};
    /// Surface normal at the impact point.
    Vector3 normal{0.0f};
    /// Distance from the ray's origin to the point.
    float distance = 0.0f;
    /// The collider hit.
    Ref<Collider> collider;
    /// The hit collider's transform.
    Ref<Transform> transform;
    /// The rigid body the hit collider belongs to, if any.
    Ref<Rigidbody> rigidbody;
};

} // namespace engine
