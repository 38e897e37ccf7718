// Keeps an interface layer laid out for one screen shape whole on screens of other shapes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Scales its object (a full-screen layer whose children are placed from the middle for `designSize`) down until the
/// design fits the canvas, so wide phone screens do not cut off what sits at the top and bottom edges.
class DesignFit : public engine::Behaviour {
  public:
    /// The canvas size the layer's children were placed for, in interface units.
    engine::Vector2 designSize{1920.f, 1080.f};

    /// The scale at which `design` fits inside `canvas` (never above 1).
    static float FitScale(const engine::Vector2 &design, const engine::Vector2 &canvas);

    template <class F> void Fields(F &f) { f("designSize", designSize); }

    void LateUpdate() override;
};

} // namespace game
