// The sight of the stage display: a crosshair on the point the shot goes through, and the scope view of the scoped
// rifle at full aim.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/MathTypes.h"

namespace engine {
class RectTransform;
} // namespace engine

namespace game {

class WeaponScript;

/// Draws the sight over the stage: sits on the stage display and builds its pictures first in the display's body, so
/// the counters and buttons stay on top. The sight never catches touches.
class Sight : public engine::Behaviour {
  public:
    /// Side of the crosshair's arms and the gap they leave round the point, in interface units.
    static constexpr float kArmLength = 14.f;
    static constexpr float kArmGap = 7.f;
    static constexpr float kArmWidth = 3.f;
    /// The scope's lens as a share of the screen's shorter side.
    static constexpr float kLensShare = 0.94f;

    /// The crosshair (its centre is the aim point) and the scope view.
    engine::Ref<engine::GameObject> crosshair;
    engine::Ref<engine::GameObject> scope;

    /// True when the weapon shows the scope view: the scoped rifle with its aim complete.
    static bool Scoped(const WeaponScript &weapon);

    void Awake() override;
    void LateUpdate() override;

  private:
    void Build();
    void LayOutScope();
    /// The display's body (the child of its back layer), where the sight goes.
    engine::Transform *Body() const;

    engine::Ref<engine::RectTransform> root_;
    engine::Ref<engine::RectTransform> lens_;
    engine::Ref<engine::RectTransform> sides_[4];
};

} // namespace game
