// Eases a tab button's layout size toward a target, so the selected tab grows and the others shrink smoothly.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/MathTypes.h"

namespace game {

/// Sits next to the button's layout element and writes its preferred width and height.
class LayoutElementTween : public engine::Behaviour {
  public:
    /// Distance at which the eased size snaps onto the target.
    static constexpr float kSnap = 0.01f;

    engine::Vector2 currentSize{0.f, 0.f};
    engine::Vector2 targetSize{0.f, 0.f};
    /// Easing speed (fraction of the way per second).
    float speed = 4.f;

    const char *TypeName() const override { return "LayoutElementTween"; }
    template <class F> void Fields(F &f) { f("speed", speed); }

    /// New target and speed.
    void UpdateSize(float x, float y, float speed);
    /// Writes the layout size at once, leaving current and target as they are.
    void SetPreferredSize(float x, float y);

  protected:
    void Start() override;
    void Update() override;

  private:
    void Write(const engine::Vector2 &size);
};

} // namespace game
