// The ride rig: the firing position that moves forward once the stage has started, carrying the scene camera.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

/// The ride rig of the loaded stage scene.
class Launch : public engine::Behaviour {
  public:
    /// Game seconds between the hand-over and the start of the ride.
    static constexpr float kStartDelay = 0.1f;

    /// The rig of the loaded stage scene.
    static engine::Ref<Launch> instance;

    /// Forward speed along the rig's own z axis, units per second.
    float speed = 10.f;
    /// The rig is moving.
    bool isStart = false;
    /// Reference point whose position and local rotation the scene camera takes at the start.
    engine::Ref<engine::GameObject> canzhaowu;

    const char *TypeName() const override { return "Launch"; }

    /// The scene camera joins the rig and the rig starts moving.
    void LaunchStart();
    /// The stage controller's hand-over: camera to the reference point, battle state, the ride starts shortly.
    void LaunchReadToStart();

    template <class F> void Fields(F &f) {
        f("speed", speed);
        f("canzhaowu", canzhaowu);
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

} // namespace game
