/*
 * Supplies a sphere's centre and its radius in local units, with no scale applied here.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ShapeDesc SphereCollider::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.center = center();
    s.radius = radius_;
    return s;
}

} // namespace engine
