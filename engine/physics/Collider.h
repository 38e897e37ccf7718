// Base of the collider components: a shape in the physics world that follows its object.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Rigidbody;

/// A collider: joins the physics world while enabled on an active object, follows its transform (or drives it, as
/// the body of a dynamic Rigidbody), and reports contacts to the behaviours of its object.
class Collider : public Behaviour {
  public:
    ~Collider() override;

    /// A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    /// Centre of the shape in the object's local space.
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3 &center);
    /// World box around the collider (empty while it is not in the world).
    Bounds bounds() const;
    /// The point of `bounds` nearest to `position`.
    Vector3 ClosestPointOnBounds(const Vector3 &position) const;
    /// The active Rigidbody on this object or its nearest ancestor that has one, or nullptr.
    Rigidbody *attachedRigidbody() const;
    /// The body in the physics world, or 0 while not in the world.
    BodyId bodyId() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("isTrigger", isTrigger_);
        f("center", center_);
    }

    /// The geometry in local space, scale not applied.
    virtual ShapeDesc Shape() const = 0;

  protected:
    /// Rebuilds the body's shape after a size change.
    void ShapeChanged();

  private:
    friend class Physics;
    // attachedRigidbody as last found, while no rigid body came or went and no parent link changed.
    mutable Rigidbody *attached_ = nullptr;
    mutable uint64_t attachedSetup_ = ~uint64_t(0);
    mutable uint64_t attachedParents_ = ~uint64_t(0);
    bool isTrigger_ = false;
    Vector3 center_{0.0f};
    BodyId body_ = 0;
    Vector3 scale_{1.0f};          // the scale baked into the body's shape
    Vector3 syncedPosition_{0.0f}; // the pose last exchanged with the body
    Quaternion syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t syncedChange_ = 0; // the transform's change count at that exchange
    int syncedLayer_ = 0;       // the object's layer at that exchange
};

} // namespace engine
