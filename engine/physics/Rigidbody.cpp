/*
 * Routes a body's motion to one of two places: the physics world while its primary collider has a
 * dynamic body there, otherwise the velocity fields kept here. The velocity and force calls ask
 * SimulatedBody afresh, so the choice follows whatever Physics last put into primary_. The
 * property setters store their value and call Physics::Touch; they do not write to the world's
 * body themselves.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// The simulated body of a rigid body, or 0 while it has none.
BodyId SimulatedBody(Collider *primary) {
    if (!primary || primary->bodyId() == 0)
        return 0;
    // Desc gives null for an id the world does not hold. A body of another type also yields 0,
    // which sends callers to the stored fields.
    const BodyDesc *d = Physics::World().Desc(primary->bodyId());
    return d && d->type == BodyType::Dynamic ? primary->bodyId() : 0;
}

} // namespace

Rigidbody::~Rigidbody() { Physics::Unregister(*this, false); }

void Rigidbody::SetMass(float mass) {
    // Zero, negative and NaN masses all become 1e-7, which keeps the divisions by mass_ below away
    // from zero.
    mass_ = mass > 0.0f ? mass : 1e-7f;
    Physics::Touch();
}
void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    Physics::Touch();
}
void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = angularDrag;
    Physics::Touch();
}
void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    Physics::Touch();
}
void Rigidbody::SetIsKinematic(bool isKinematic) {
    isKinematic_ = isKinematic;
    Physics::Touch();
}
void Rigidbody::SetConstraints(uint32_t constraints) {
    constraints_ = constraints;
    Physics::Touch();
}

Vector3 Rigidbody::velocity() const {
    BodyId id = SimulatedBody(primary_);
    return id ? Physics::World().GetVelocity(id) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3 &velocity) {
    // Only one store is written: while a dynamic body exists, velocity_ keeps its older value.
    if (BodyId id = SimulatedBody(primary_))
        Physics::World().SetVelocity(id, velocity);
    else
        velocity_ = velocity;
}

Vector3 Rigidbody::angularVelocity() const {
    BodyId id = SimulatedBody(primary_);
    return id ? Physics::World().GetAngularVelocity(id) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3 &velocity) {
    if (BodyId id = SimulatedBody(primary_))
        Physics::World().SetAngularVelocity(id, velocity);
    else
        angularVelocity_ = velocity;
}

void Rigidbody::AddForce(const Vector3 &force, ForceMode mode) {
    if (isKinematic_)
        return;
    if (BodyId id = SimulatedBody(primary_)) {
        Physics::World().AddForce(id, force, mode);
        return;
    }
    // Without a body of its own the change lands in the velocity the next step integrates.
    float dt = Time::fixedDeltaTime();
    // With mass 2, a step of 0.02 and a force of 10, the velocity grows by 0.1 for Force, 0.2 for
    // Acceleration, 5 for Impulse and 10 for VelocityChange.
    switch (mode) {
    case ForceMode::Force:
        velocity_ += force / mass_ * dt;
        break;
    case ForceMode::Acceleration:
        velocity_ += force * dt;
        break;
    case ForceMode::Impulse:
        velocity_ += force / mass_;
        break;
    case ForceMode::VelocityChange:
        velocity_ += force;
        break;
    }
}

void Rigidbody::AddTorque(const Vector3 &torque, ForceMode mode) {
    if (isKinematic_)
        return;
    if (BodyId id = SimulatedBody(primary_)) {
        Physics::World().AddTorque(id, torque, mode);
        return;
    }
    float dt = Time::fixedDeltaTime();
    switch (mode) {
    case ForceMode::Force:
        // mass_ takes the place of a moment of inertia here, since a body without a collider has
        // no shape.
        angularVelocity_ += torque / mass_ * dt;
        break;
    case ForceMode::Acceleration:
        angularVelocity_ += torque * dt;
        break;
    case ForceMode::Impulse:
        angularVelocity_ += torque / mass_;
        break;
    case ForceMode::VelocityChange:
        angularVelocity_ += torque;
        break;
    }
}

void Rigidbody::MovePosition(const Vector3 &position) { transform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quaternion &rotation) { transform().SetRotation(rotation); }

void Rigidbody::OnEnable() { Physics::Register(*this); }
void Rigidbody::OnDisable() { Physics::Unregister(*this); }
void Rigidbody::OnDestroy() { Physics::Unregister(*this); }

} // namespace engine
