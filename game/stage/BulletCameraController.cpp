/*
 * Runs the camera rig's short opening motion each time the rig is enabled. OnEnable writes the
 * starting pose first and starts the tweens after it, so a reused rig replays from the same pose
 * rather than from where it last stopped. OnDisable stops the particles and kills the tweens bound
 * to the two transforms.
 */
#include "game/stage/BulletCameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweener.h"

namespace game {

namespace {
constexpr float kSpinSeconds = 0.02f;
constexpr float kZoomSeconds = 0.01f;
} // namespace

void BulletCameraController::OnEnable() {
    if (pas)
        pas->Play();
    if (bulletObj) {
        bulletObj->SetLocalPosition(engine::Vector3(0.f));
        bulletObj->SetLocalEulerAngles(engine::Vector3(0.f));
        engine::DOLocalRotate(*bulletObj, engine::Vector3(0.f, 0.f, 100.f), kSpinSeconds);
    }
    if (!CameraClone)
        return;
    CameraClone->SetLocalEulerAngles(engine::Vector3(0.f, -10.6f, 0.f));
    CameraClone->SetLocalPosition(engine::Vector3(1.f, 0.f, -4.f));
    engine::DOLocalRotate(*CameraClone, engine::Vector3(0.f, 0.f, -100.f), kSpinSeconds);
    if (auto *cam = CameraClone->gameObject().GetComponent<engine::Camera>()) {
        cam->fieldOfView = 60.f;
        // The tween may outlive the camera, so both callbacks test the Ref; with the camera gone
        // the getter gives the end value, 80.
        engine::Ref<engine::Camera> ref(cam);
        auto zoom = engine::DOValue([ref] { return ref ? ref->fieldOfView : 80.f; },
                                    [ref](const float &v) {
                                        if (ref)
                                            ref->fieldOfView = v;
                                    },
                                    80.f, kZoomSeconds);
        zoom->SetEase(engine::Ease::Linear);
        // Binds the zoom to the transform that OnDisable hands to DOKill, since a plain value
        // tween has no transform of its own.
        zoom->SetTarget(CameraClone.Get());
    }
}

void BulletCameraController::OnDisable() {
    if (pas)
        pas->Stop();
    if (bulletObj)
        engine::DOKill(*bulletObj);
    if (CameraClone)
        engine::DOKill(*CameraClone);
}

void BulletCameraController::Move() {
    engine::DOLocalMoveX(transform(), -1.f, kSpinSeconds)->SetLoops(-1, engine::LoopType::Yoyo);
}

} // namespace game
