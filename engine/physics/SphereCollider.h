// A sphere-shaped collider.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere collider around its centre; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
  public:
    /// Radius in local units.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    ShapeDesc Shape() const override;
    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Collider::Fields(f);
        f("radius", radius_);
    }

  private:
    float radius_ = 0.5f;
};

} // namespace engine
