#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() { Physics::Unregister(*this, false); }

void Collider::SetIsTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    Physics::Refresh(*this);
}

void Collider::SetCenter(const Vector3 &center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() { Physics::Refresh(*this); }

Bounds Collider::bounds() const {
    if (body_ == 0)
        return {};
    Physics::SyncTransforms();
    return Physics::World().GetBounds(body_);
}

Vector3 Collider::ClosestPointOnBounds(const Vector3 &position) const { return bounds().ClosestPoint(position); }

Rigidbody *Collider::attachedRigidbody() const {
    // Rigid bodies enabling, disabling, coming and going all touch the physics set-up; re-parenting moves the
    // parent count: the link found last holds until either moves.
    const uint64_t setup = Physics::SetupChanges();
    const uint64_t parents = Transform::parentChanges();
    if (setup == attachedSetup_ && parents == attachedParents_)
        return attached_;
    Rigidbody *found = nullptr;
    for (Rigidbody *rb = GetComponentInParent<Rigidbody>(); rb;) {
        if (rb->isActiveAndEnabled()) {
            found = rb;
            break;
        }
        // A disabled body does not count; look further up.
        Transform *parent = rb->transform().parent();
        rb = parent ? parent->GetComponentInParent<Rigidbody>() : nullptr;
    }
    attached_ = found;
    attachedSetup_ = setup;
    attachedParents_ = parents;
    return found;
}

void Collider::OnEnable() { Physics::Register(*this); }
void Collider::OnDisable() { Physics::Unregister(*this); }
void Collider::OnDestroy() { Physics::Unregister(*this); }

} // namespace engine
