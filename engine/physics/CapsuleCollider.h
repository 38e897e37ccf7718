// A capsule-shaped collider standing along the object's local y.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule collider along local y: a cylinder with two half-sphere caps.
class CapsuleCollider : public Collider {
  public:
    /// Radius of the cylinder and caps.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// Full height, caps included (a height below twice the radius makes a sphere).
    float height() const { return height_; }
    void SetHeight(float height);
    ShapeDesc Shape() const override;
    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Collider::Fields(f);
        f("radius", radius_);
        f("height", height_);
    }

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

} // namespace engine
