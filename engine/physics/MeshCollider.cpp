/*
 * Describes a triangle mesh to the physics world, sharing ownership of the triangles and
 * refreshing the shape when they are replaced.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetSharedMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

ShapeDesc MeshCollider::Shape() const {
    ShapeDesc s;
    s.type = ShapeType::Mesh;
    s.center = center();
    s.mesh = mesh_;
    return s;
}

} // namespace engine
