/*
 * Starts a ride in two stages. LaunchReadToStart places the camera, loads the level's opening
 * targets, switches the sound and enters the battle state, then schedules LaunchStart. That call
 * attaches the camera to the rig and sets isStart, after which Update moves both forward.
 */
#include "game/stage/Launch.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/tables/MyData.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"

namespace game {

engine::Ref<Launch> Launch::instance;

void Launch::Awake() {
    instance = this;
    // Invoke finds the method by this name, so the string must match the one used in
    // LaunchReadToStart.
    RegisterMethod("LaunchStart", [this] { LaunchStart(); });
}

void Launch::OnDestroy() {
    // Another rig may have taken over the instance in its Awake, and its reference must survive
    // this one's end.
    if (instance.Get() == this)
        instance.Reset();
}

void Launch::Update() {
    if (isStart)
        transform().Translate(engine::Vector3(0.f, 0.f, speed * engine::Time::deltaTime()), engine::Space::Self);
}

void Launch::LaunchStart() {
    GameManager &gm = GameManager::Instance();
    if (gm.sceneCamera)
        gm.sceneCamera->transform().SetParent(&transform(), true);
    isStart = true;
}

void Launch::LaunchReadToStart() {
    GameManager &gm = GameManager::Instance();
    if (gm.sceneCamera) {
        engine::Transform &cam = gm.sceneCamera->transform();
        // A tween still running on the camera would overwrite the pose set next.
        engine::DOKill(cam);
        if (canzhaowu) {
            cam.SetPosition(canzhaowu->transform().position());
            cam.SetLocalRotation(canzhaowu->transform().localRotation());
        }
    }
    if (WaveManager *wave = WaveManager::_instance.Get()) {
        try {
            const MySceneData &row = MyData::GetSceneDataByID(gm.NowLevel());
            if (row.Yazi == 1)
                wave->LoadDuck();
            if (row.Yuantong == 1)
                wave->LoadTongzi();
        } catch (const std::exception &e) {
            // A missing level row costs only the opening targets; the sound, battle state and
            // delayed start still follow.
            engine::Debug::LogError(fmt::format("Launch: no level {}: {}", gm.NowLevel(), e.what()));
        }
    }
    AudioManager &audio = AudioManager::Instance();
    audio.ChangekuaitingBgm(AudioType::快艇);
    audio.ChangeKuaitingolume(1.f);
    gm.gameState = GameState::Battle;
    Invoke("LaunchStart", kStartDelay);
}

} // namespace game
