// A collider made of a triangle mesh (ground, water surfaces).
#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

/// A triangle-mesh collider. It never simulates: with a dynamic Rigidbody it moves as a kinematic body.
class MeshCollider : public Collider {
  public:
    /// The triangles in the object's local space.
    const std::shared_ptr<const TriangleMesh> &sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const TriangleMesh> mesh);
    ShapeDesc Shape() const override;

  private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

} // namespace engine
