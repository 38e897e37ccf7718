/*
 * Controls a stage from Play until the return to the menu. InitPlayerController builds the gun rig
 * and starts two timers, the hand-over and Latter, which gives the player control; targets report
 * through SendMyMessage, where an accepted attack ends the stage. FailBackToMain first cancels
 * those timers, then cleans up and reloads the level's scene. Score and bullet changes are
 * announced through PropertyChanged, and waits run on game time, so the time scale affects them.
 */
#include "game/stage/GameManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/panels/UIManager.h"
#include "game/foundation/tables/MyData.h"
#include "game/services/SDK.h"
#include "game/stage/CameraControl.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/Launch.h"
#include "game/stage/PlayerPointReset.h"
#include "game/stage/StageMenu.h"
#include "game/stage/StagePanel.h"
#include "game/stage/StageRules.h"
#include "game/stage/WeaponScript.h"

namespace game {

namespace {
// Slows game time without stopping it: one game second then takes 1000 real seconds.
constexpr float kPauseTimeScale = 0.001f;
}

void GameManager::NowScore(int v) {
    // An equal value raises no signal. A new one is stored before the signal, so listeners that
    // read the property back get the new score.
    if (v == nowScore_)
        return;
    nowScore_ = v;
    PropertyChanged.Invoke("NowScore");
}

void GameManager::BulletNumber(int v) {
    if (v == bulletNumber_)
        return;
    bulletNumber_ = v;
    PropertyChanged.Invoke("BulletNumber");
}

void GameManager::ShowRewardAD(int ADindex) {
    // Stored before the request, so that PendingRewardCode already gives the right code when the
    // advert answers.
    WhitchAd = ADindex;
    SDK::ShowRV();
}

void GameManager::SendMyMessage(const std::string &message, engine::Object *obj, std::optional<float> secendobj) {
    try {
        HandleMessage(message, obj, secendobj);
    } catch (const std::exception &e) {
        engine::Debug::LogError(fmt::format("SendMyMessage {}: {}", message, e.what()));
    }
}

void GameManager::HandleMessage(const std::string &message, engine::Object *obj, std::optional<float> secendobj) {
    if (message == "runtoattack") {
        ++attackinganimal;
        // Only the step from 0 to 1 starts the warning routine; a second animal charging meanwhile
        // raises the count to 2 and starts nothing.
        if (attackinganimal == 1 && canShowDanger)
            StartCoroutine("ClosePicIE", ClosePicIE());
    } else if (message == "cancelruntoattack") {
        // A leaping fish's attack ends a charge it never announced: the count stays at zero, or the next charge
        // would not show the warning.
        if (attackinganimal > 0)
            --attackinganimal;
    } else if (message == "attack") {
        // Only a stage in play (or on its failure panel) can be ended by an attack.
        if (hasattacking || (gameState != GameState::Battle && gameState != GameState::Fail))
            return;
        // A stage at three stars is won; an attack in the moments before its success panel no longer loses it.
        if (StageAtThreeStars(*this))
            return;
        // Both arguments are checked before anything is changed, so a malformed attack is logged
        // by SendMyMessage and the stage plays on.
        if (!obj)
            throw std::invalid_argument("attack without an attacker");
        if (!secendobj)
            throw std::invalid_argument("attack without a duration");
        // Blocks further attacks: the check at the top of this branch drops them while the flag is
        // set.
        hasattacking = true;
        AudioManager::Instance().PlaySound(AudioType::死亡);
        if (IStageMenu *menu = StageMenu())
            menu->GameFailedExit();
        UIManager::Instance().PopPanel(StageSession::kStageDisplayName);
        AudioManager::Instance().PlaySound(AudioType::GlassBroken);
        TurnRigToward(obj, *secendobj);
        CantMoveScreen = true;
    } else if (message == "changestate") {
        if (!obj)
            throw std::invalid_argument("changestate without a sender");
        auto *animal = dynamic_cast<GroundAniBase *>(obj);
        if (!animal)
            throw std::invalid_argument("changestate from " + obj->name() + ", not a ground animal");
        // The target whose information is on screen keeps its blood display; a different animal
        // that changes state has its own closed.
        if (targetEnemyInfo.Get() != static_cast<IShowEnemyInfo *>(animal) && animal->bloodUI)
            animal->bloodUI->Close();
    }
}

engine::Routine GameManager::ClosePicIE() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(kDangerDelay);
    // Checked again after the 0.7 s wait, because the charge may have been cancelled in the
    // meantime.
    if (attackinganimal <= 0 || !canShowDanger)
        co_return;
    canShowDanger = false;
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(kDangerShown);
}

// Both parameters are taken by value, so they live in the coroutine's frame until the wait is
// over.
engine::Routine GameManager::WaitToDo(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds(seconds);
    if (action)
        action();
}

void GameManager::ResetPoint(engine::Vector3 p, std::function<void()>) {
    point = p;
    if (sceneCamera)
        sceneCamera->transform().SetPosition(p);
}

void GameManager::GameExit() {
    // The death tilt belongs to the gun rig's look controller, which a stage only has after Play.
    if (!cameraControl)
        throw engine::MissingReferenceException("GameExit: no look controller (the gun rig is not built)");
    // The tilt ends later, when this controller may be gone, so the callback holds a checked
    // reference instead of a bare pointer.
    engine::Ref<GameManager> self(this);
    cameraControl->GameExit([self] {
        if (self)
            self->GameFailure.Invoke();
    });
}

void GameManager::Pause() { engine::Time::SetTimeScale(kPauseTimeScale); }

void GameManager::Awake() {
    RegisterStageController(*this);
    RegisterStageFacts(*this);
    engine::Debug::SetEnabled(true);
    MyData::InitMyData();
}

void GameManager::OnDestroy() {
    MonoSingleton<GameManager>::OnDestroy();
    ClearStageController(*this);
    ClearStageFacts(*this);
}

void GameManager::KeepVoiceCarrier(engine::GameObject &carrier) {
    // Adds a carrier once; registering the same object again leaves the list as it is.
    if (std::none_of(all3DVoiceEffect.begin(), all3DVoiceEffect.end(),
                     [&](const auto &o) { return o.Get() == &carrier; })) {
        all3DVoiceEffect.emplace_back(&carrier);
    }
}

void GameManager::Start() { OnlineRevenue = kIdleIncomeStart; }

void GameManager::Update() {
    time += engine::Time::deltaTime();
    // The surplus of a step is dropped: a frame that reaches 60.02 s pays 60 coins and restarts
    // from 0, not from 0.02. The first payment takes the income from 200 to 260.
    if (time > kIdleIncomeStep) {
        time = 0;
        OnlineRevenue += kIdleIncomeCoins;
    }
    if constexpr (engine::build::kDevelopmentBuild) {
        if (engine::Input::GetKeyDown(engine::KeyCode::KeypadPlus))
            engine::Time::SetTimeScale(0);
        if (engine::Input::GetKeyDown(engine::KeyCode::KeypadMinus))
            engine::Time::SetTimeScale(1);
    }
}

// ---- gun rig and ways out of a stage ----

namespace {
constexpr float kRigScale = 0.3f;
constexpr float kGunCameraSlide = 0.3f;
constexpr const char *kHandOverRoutine = "HandOver";
constexpr const char *kLatterMethod = "Latter";
} // namespace

// Both rig references point to the same object. The weapon gets its id and row before InitData
// runs. A rig without a weapon or look controller leaves that reference empty, which is why later
// uses test it first.
void GameManager::AdoptRig(engine::GameObject &rig, const MyWeaponData &row) {
    gunObj = &rig;
    gunClone = &rig;
    nowWeapon = rig.GetComponentInChildren<WeaponScript>(true);
    cameraControl = rig.GetComponentInChildren<CameraControl>(true);
    if (nowWeapon) {
        nowWeapon->id = row.id;
        nowWeapon->mData = row;
        nowWeapon->InitData();
    }
}

// The timeline in game time: the rig is built at once, the ride start and the bullet count follow
// after 0.1 s, and Latter hands over control after 1 s. Both failure returns come before a rig is
// created or a timer started.
bool GameManager::InitPlayerController(int weaponIndex) {
    AudioManager::Instance().PlaySound(AudioType::Ready);
    const MyWeaponData *row = MyData::GetMyWeaponDataByID(weaponIndex);
    if (!row) {
        engine::Debug::LogError(fmt::format("InitPlayerController: no weapon {}", weaponIndex));
        return false;
    }
    auto rigTemplate = engine::Resources::Load<engine::GameObject>("Prefabs/Weapons/" + row->prefab_name);
    if (!rigTemplate) {
        engine::Debug::LogError(fmt::format("InitPlayerController: no weapon template \"{}\"", row->prefab_name));
        return false;
    }
    engine::Transform *parent = sceneCamera ? &sceneCamera->transform() : nullptr;
    engine::GameObject &rig = engine::Instantiate(*rigTemplate, parent, false);
    rig.transform().SetLocalScale(engine::Vector3(kRigScale));
    AdoptRig(rig, *row);
    const int bullets = row->bulletCount;
    // Started under a name so that CancelStageTimers can stop it. The bullet count is captured as
    // a number, so the action doesn't depend on the weapon row.
    StartCoroutine(kHandOverRoutine, WaitToDo(kHandOverDelay, [this, bullets] {
                       if (Launch *ride = Launch::instance.Get())
                           ride->LaunchReadToStart();
                       BulletNumber(bullets);
                   }));
    if (PlayerPointReset *start = PlayerPointReset::_instance.Get())
        point = start->M_ExitPoint;
    RegisterMethod(kLatterMethod, [this] { Latter(); });
    Invoke(kLatterMethod, kLatterDelay);
    // A runtime mute of the menu channel; the player's saved music setting stays as it is.
    if (AudioManager::Instance().bgm)
        AudioManager::Instance().bgm->mute = true;
    NowScore(0);
    return true;
}

void GameManager::Latter() {
    AudioManager::Instance().PlaySound(AudioType::Go);
    if (sceneCamera)
        sceneCamera->SetEnabled(false);
    if (cameraControl)
        cameraControl->SetEnabled(true);
    if (nowWeapon && nowWeapon->gunCamera)
        engine::DOLocalMoveZ(nowWeapon->gunCamera->transform(), 0.f, kGunCameraSlide);
    if (gunObj)
        gunObj->SetActive(true);
}

void GameManager::ChangeWeapon(int weaponIndex) {
    const MyWeaponData *row = MyData::GetMyWeaponDataByID(weaponIndex);
    auto rigTemplate = row ? engine::Resources::Load<engine::GameObject>("Prefabs/Weapons/" + row->prefab_name)
                           : engine::Ref<engine::GameObject>();
    // Tested before the old rig is destroyed, so an unknown weapon or a missing template leaves
    // the player with the current gun.
    if (!rigTemplate) {
        engine::Debug::LogError(fmt::format("ChangeWeapon: no weapon {}", weaponIndex));
        return;
    }
    if (gunObj)
        engine::Object::Destroy(gunObj.Get());
    engine::GameObject &rig =
        engine::Instantiate(*rigTemplate, sceneCamera ? &sceneCamera->transform() : nullptr, false);
    AdoptRig(rig, *row);
    const int bullets = row->bulletCount;
    // The new magazine size arrives 0.1 s after the swap. Unlike at the start of a stage, control
    // is given back at once, and the score and the ride are not touched.
    StartCoroutine(kHandOverRoutine, WaitToDo(kHandOverDelay, [this, bullets] { BulletNumber(bullets); }));
    if (cameraControl)
        cameraControl->SetEnabled(true);
    if (nowWeapon && nowWeapon->gunCamera)
        engine::DOLocalMoveZ(nowWeapon->gunCamera->transform(), 0.f, kGunCameraSlide);
    rig.SetActive(true);
}

void GameManager::TurnRigToward(engine::Object *attacker, float seconds) {
    // The attacker may arrive as a transform, another component or a game object; each is reduced
    // to its transform. Anything else, or null, ends in the early return below.
    engine::Transform *target = dynamic_cast<engine::Transform *>(attacker);
    if (!target) {
        if (auto *component = dynamic_cast<engine::Component *>(attacker))
            target = &component->transform();
        if (auto *go = dynamic_cast<engine::GameObject *>(attacker))
            target = &go->transform();
    }
    if (!gunObj || !target)
        return;
    engine::Transform &rig = gunObj->transform();
    // LookAt is used only to measure the yaw; the old angles are put back so the tween starts from
    // the current view. With the rig at (10, 20, 0) and the attacker at yaw 90, it turns from
    // there to (0, 90, 0), which also levels the pitch.
    const engine::Vector3 kept = rig.localEulerAngles();
    rig.LookAt(target->position());
    const float yaw = rig.localEulerAngles().y;
    rig.SetLocalEulerAngles(kept);
    engine::Ref<GameManager> self(this);
    engine::DOLocalRotate(rig, engine::Vector3(0.f, yaw, 0.f), seconds)->OnComplete([self] {
        if (self)
            self->CantMoveScreen = false;
    });
}

void GameManager::CancelStageTimers() {
    // A stage left within the first second still has timers waiting. After 0.5 s, for example, the
    // hand-over has run but Latter has not, and without the cancel it would disable the scene
    // camera in the menu.
    StopCoroutine(kHandOverRoutine);
    CancelInvoke(kLatterMethod);
    if (Launch *ride = Launch::instance.Get())
        ride->CancelInvoke("LaunchStart");
    session_.ReturnBullets();
    // A stage can be left while paused; without this the menu would go on at the 0.001 scale.
    engine::Time::SetTimeScale(1.f);
    session_.VoiceCleanUp();
}

void GameManager::FailBackToMain() {
    CancelStageTimers();
    // The fly area, the duck anchor and the channels come back before the scene is replaced.
    session_.RideCleanUp();
    session_.RemoveStageDisplay();
    AudioManager::Instance().PuaseDuckJiaoshengBGM();
    AudioManager::Instance().PausePlayBGM();
    StagePanel *stage = StagePanel::Current();
    session_.StopSpawner();
    AudioManager::Instance().PausekuaitingBGM();
    // The clean-up above has already run by now, but without the chooser no scene is loaded and
    // the rig and game state stay as they are.
    if (!stage) {
        engine::Debug::LogError("FailBackToMain: no stage chooser");
        return;
    }
    engine::Ref<GameManager> self(this);
    // The first callback removes the gun rig. The second brings back the scene camera, the menu
    // music and the stage page, and sets the state to Menu last. Both check that the controller
    // still exists, since they may run after this method has returned.
    stage->MyLoadScene(
        NowLevel(),
        [self] {
            if (self && self->gunObj)
                engine::Object::Destroy(self->gunObj.Get());
        },
        [self] {
            if (!self)
                return;
            if (self->sceneCamera)
                self->sceneCamera->SetEnabled(true);
            self->session_.HideStageSky();
            // The menu music comes back with the menu after a loss too, not only after a win.
            if (AudioManager::Instance().bgm)
                AudioManager::Instance().bgm->mute = false;
            if (IStageMenu *menu = StageMenu()) {
                menu->ShowDownPanel(0.f);
                menu->ShowHomePage(IStageMenu::kStagePage, true);
            }
            self->gameState = GameState::Menu;
        });
}

} // namespace game
