// What a behaviour learns about a collision with another body.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
    /// Where they touch, in world space.
    Vector3 point{0.0f};
    /// Normal pointing towards the body that receives the callback.
    Vector3 normal{0.0f};
};

/// A collision as seen from one of its two bodies; everything named here is the other side.
struct Collision {
    /// The other collider.
    Ref<Collider> collider;
    /// The other collider's object.
    Ref<GameObject> gameObject;
    /// The other collider's transform.
    Ref<Transform> transform;
    /// The other side's rigid body, if any.
    Ref<Rigidbody> rigidbody;
    /// Velocity of the receiving body relative to the other one, before the contact.
    Vector3 relativeVelocity{0.0f};
    /// Where they touch.
    std::vector<ContactPoint> contacts;
};

} // namespace engine
