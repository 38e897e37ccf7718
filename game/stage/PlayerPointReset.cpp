/*
 * Places the scene camera at the start point chosen by the current level and hands that point to
 * the spawner. The first enable does both; Reset later repeats the placement alone. SelectedPoint
 * serves both paths, and its null result makes them leave the camera where it is.
 */
#include "game/stage/PlayerPointReset.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"

namespace game {

engine::Ref<PlayerPointReset> PlayerPointReset::_instance;

void PlayerPointReset::Awake() { _instance = this; }

void PlayerPointReset::OnDestroy() {
    // If another instance has since taken the slot in its Awake, it must stay registered.
    if (_instance.Get() == this)
        _instance.Reset();
}

engine::Transform *PlayerPointReset::SelectedPoint() const {
    int level = GameManager::Instance().NowLevel();
    int index = 0;
    try {
        index = MyData::GetSceneDataByID(level).pointIndex;
    } catch (const std::exception &e) {
        engine::Debug::LogError(
            fmt::format("{}: PlayerPointReset: no level row {}: {}", gameObject().scene().name(), level, e.what()));
        return nullptr;
    }
    // pointIndex counts from 1: a 3 reads transforms[2], while 0, a value past the size or an
    // empty element is logged and refused.
    if (index < 1 || index > static_cast<int>(transforms.size()) || !transforms[index - 1]) {
        engine::Debug::LogError(fmt::format("{}: PlayerPointReset field \"transforms\": level {} needs start point {}, "
                                            "the scene has {}",
                                            gameObject().scene().name(), level, index, transforms.size()));
        return nullptr;
    }
    return transforms[index - 1].Get();
}

void PlayerPointReset::OnEnable() {
    GameManager &gm = GameManager::Instance();
    if (gm.sceneCamera) {
        engine::Transform &cam = gm.sceneCamera->transform();
        tween = engine::DOMoveZ(cam, kDriftZ, kDriftTime);
        tween->SetLoops(-1, engine::LoopType::Restart);
    }
    if (hasin)
        return;
    // Set before the lookup, so a failed lookup is not tried again at a later enable.
    hasin = true;
    engine::Transform *p = SelectedPoint();
    if (!p)
        return;
    Place(*p, false);
    if (auto *spawner = GetComponent<WaveManager>())
        spawner->M_Start(p);
}

void PlayerPointReset::Reset() {
    if (engine::Transform *p = SelectedPoint())
        Place(*p, true);
}

void PlayerPointReset::Place(engine::Transform &p, bool reparent) {
    M_ExitPoint = p.position();
    GameManager &gm = GameManager::Instance();
    if (gm.sceneCamera) {
        engine::Transform &cam = gm.sceneCamera->transform();
        if (reparent)
            cam.SetParent(&gm.transform(), true);
        cam.SetRotation(p.rotation());
    }
    // Rotation goes straight to the camera, but position goes through the stage controller; a
    // point at height 3 gives 5.
    gm.ResetPoint(p.position() + engine::Vector3(0.f, kCameraHeight, 0.f));
}

} // namespace game
