/*
 * Describes a capsule to the physics world; each setter stores its value first, because
 * ShapeChanged reads the shape back through Shape.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

ShapeDesc CapsuleCollider::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.center = center();
    s.radius = radius_;
    s.height = height_;
    return s;
}

} // namespace engine
