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
    for (Rigidbody *rb = GetComponentInParent<Rigidbody>(); rb;) {
        if (rb->isActiveAndEnabled())
            return rb;
        // A disabled body does not count; look further up.
        Transform *parent = rb->transform().parent();
        rb = parent ? parent->GetComponentInParent<Rigidbody>() : nullptr;
    }
    return nullptr;
}

void Collider::OnEnable() { Physics::Register(*this); }
void Collider::OnDisable() { Physics::Unregister(*this); }
void Collider::OnDestroy() { Physics::Unregister(*this); }

} // namespace engine
