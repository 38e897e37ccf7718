/*
 * Describes a box to the physics world and has the body's shape refreshed when the size changes.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(const Vector3 &size) {
    size_ = size;
    ShapeChanged();
}

ShapeDesc BoxCollider::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.center = center();
    s.size = size_;
    return s;
}

} // namespace engine
