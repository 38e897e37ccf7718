// The stage scene's start point: places the scene camera at the level's start point and starts the spawner.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"
#include "engine/tween/Tween.h"

namespace game {

/// The start point of the loaded stage scene, on its root object beside the spawner.
class PlayerPointReset : public engine::Behaviour {
  public:
    /// World z the camera drifts to behind the menu, and how long one drift takes.
    static constexpr float kDriftZ = 15.f;
    static constexpr float kDriftTime = 50.f;
    /// Height of the camera above the start point.
    static constexpr float kCameraHeight = 2.f;

    /// The start point of the loaded stage scene.
    static engine::Ref<PlayerPointReset> _instance;

    /// The scene's start points; level row pointIndex k selects element k - 1.
    std::vector<engine::Ref<engine::Transform>> transforms;
    /// World position of the selected start point.
    engine::Vector3 M_ExitPoint{0.f};
    /// The camera drift.
    std::shared_ptr<engine::Tween> tween;
    /// False until the first placement in this scene.
    bool hasin = false;

    const char *TypeName() const override { return "PlayerPointReset"; }

    /// The start point the current level selects, or nullptr (logged) when the level and the scene disagree.
    engine::Transform *SelectedPoint() const;
    /// Puts the scene camera back at the start point without spawning anything.
    void Reset();

    template <class F> void Fields(F &f) { f("transforms", transforms); }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    /// Places the camera at `p`, keeping it under the stage controller when `reparent`.
    void Place(engine::Transform &p, bool reparent);
};

} // namespace game
