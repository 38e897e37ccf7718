// A rigid body: makes its object's colliders move by the simulation (or, kinematic, by the transform).
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;

/// Simulated motion of an object. The first collider on the object is the simulated body; colliders further down
/// the hierarchy (or further colliders on the object) ride along as kinematic bodies. Without a collider on its
/// own object the body still falls, moves and turns (no contacts).
class Rigidbody : public Behaviour {
  public:
    ~Rigidbody() override;

    /// Mass in kilograms.
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear damping per second.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular damping per second.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    /// Whether world gravity pulls the body.
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    /// A kinematic body follows its transform and pushes dynamic bodies.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool isKinematic);
    /// Frozen axes (RigidbodyConstraints bits).
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t constraints);

    /// Linear velocity in units per second.
    Vector3 velocity() const;
    void SetVelocity(const Vector3 &velocity);
    /// Angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3 &velocity);
    /// Pushes the body through its centre of mass.
    void AddForce(const Vector3 &force, ForceMode mode = ForceMode::Force);
    /// Turns the body.
    void AddTorque(const Vector3 &torque, ForceMode mode = ForceMode::Force);
    /// Moves the body to a position (a kinematic body sweeps there in the next step).
    void MovePosition(const Vector3 &position);
    /// Turns the body to a rotation.
    void MoveRotation(const Quaternion &rotation);

    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        f("mass", mass_);
        f("drag", drag_);
        f("angularDrag", angularDrag_);
        f("useGravity", useGravity_);
        f("isKinematic", isKinematic_);
        f("constraints", constraints_);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Physics;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = RigidbodyConstraints::None;
    // Motion of a body without a collider of its own, integrated by Physics.
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    Vector3 force_{0.0f};
    Vector3 torque_{0.0f};
    Collider *primary_ = nullptr; // the collider that is the simulated body (set by Physics each step)
};

} // namespace engine
