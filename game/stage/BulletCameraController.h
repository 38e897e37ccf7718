// The camera rig that rides on a scoped bullet during bullet time: the model spins and the camera rolls out.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

namespace game {

/// On the bullet-camera rig template that a scoped bullet copies.
class BulletCameraController : public engine::Behaviour {
  public:
    engine::Ref<engine::ParticleSystem> pas;
    engine::Ref<engine::Transform> bulletObj;
    engine::Ref<engine::Transform> CameraClone;

    const char *TypeName() const override { return "BulletCameraController"; }

    template <class F> void Fields(F &f) {
        f("pas", pas);
        f("bulletObj", bulletObj);
        f("CameraClone", CameraClone);
    }

    void OnEnable() override;
    void OnDisable() override;
    /// An endless sideways shake of the rig.
    void Move();
};

} // namespace game
