// A box-shaped collider.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box collider of a given size around its centre.
class BoxCollider : public Collider {
  public:
    /// Full size on each local axis.
    Vector3 size() const { return size_; }
    void SetSize(const Vector3 &size);
    ShapeDesc Shape() const override;
    /// Fields as stored in scenes and templates.
    template <class F> void Fields(F &f) {
        Collider::Fields(f);
        f("size", size_);
    }

  private:
    Vector3 size_{1.0f};
};

} // namespace engine
