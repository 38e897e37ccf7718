// The stage controller: game state, level, score and bullets of the current stage, the targets' named messages,
// the pending reward code and the idle income.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/foundation/core/MonoSingleton.h"
#include "game/foundation/core/Signal.h"
#include "game/foundation/core/StageControllerLookup.h"
#include "game/foundation/save/DateTime.h"
#include "game/services/StageFacts.h"
#include "game/stage/GameState.h"
#include "game/stage/IShowEnemyInfo.h"
#include "game/stage/StageSession.h"

namespace game {

class CameraControl;
class WeaponScript;
struct MyWeaponData;

/// The one stage controller, placed under the persistent root of the first scene. The sound service and the effects
/// reach it as their `IStageController`, the services as their `IStageFacts`.
class GameManager : public MonoSingleton<GameManager>, public IStageController, public IStageFacts {
  public:
    /// Seconds of game time per idle-income step, and coins added per step.
    static constexpr float kIdleIncomeStep = 60.f;
    static constexpr int kIdleIncomeCoins = 60;
    static constexpr int kIdleIncomeStart = 200;
    /// Delay before the danger warning shows, and how long it stays.
    static constexpr float kDangerDelay = 0.7f;
    static constexpr float kDangerShown = 2.5f;

    /// Raised with the property name ("NowScore", "BulletNumber") when it changes.
    Signal<const std::string &> PropertyChanged;

    bool CantMoveScreen = false;
    /// The scene camera: parent of the gun rig, moved to the start point, carried by the ride rig.
    engine::Ref<engine::Camera> sceneCamera;
    /// The target whose information is on screen (written by the weapon rig).
    engine::Ref<IShowEnemyInfo> targetEnemyInfo;
    engine::Ref<engine::GameObject> gunObj;
    engine::Ref<engine::GameObject> gunClone;
    engine::Ref<engine::GameObject> bulletShotPoint;
    engine::Ref<engine::Transform> flyAnimalAREA;
    engine::Ref<engine::Transform> duckSpwanCenterPos;
    /// Templates of the ride targets: duck, pumpkin and crate under a parachute, balloon, barrel, hummingbird,
    /// target speedboat, bottle speedboat and drone.
    engine::Ref<engine::GameObject> duck, QIQIU, QIQIU_xiangzi, QIQIU2, Tongzi, fengniao, KUAITING, KUAITING_jiuping,
        wurenjibazi;
    /// The on-screen "Bullet + N" text of a supply-crate hit (it carries its rise).
    engine::Ref<engine::Text> flyWordInScreen;
    int hitBoxAddBulletNum = 5;
    bool isceshi_ = false;
    GameState gameState = GameState::Menu;
    int WhitchAd = 0;
    DateTime ClickPlayTime;
    int OnlineRevenue = kIdleIncomeStart;
    bool isPause = false;
    std::vector<engine::Ref<engine::GameObject>> all3DVoiceEffect;
    /// Invoked when the death tilt ends.
    Signal<> GameFailure;
    int nowStar = 0;
    int airDropWeaponIndex = 2;
    std::vector<int> AllLookedADLevel;
    float time = 0;
    engine::Vector3 point{0.f};
    int attackinganimal = 0;
    bool canShowDanger = false;
    bool hasattacking = false;

    /// The test flag: panels grant rewards at once instead of asking for adverts.
    bool isceshi() const override { return isceshi_; }
    bool InfinitiAmmo() const { return infinitiAmmo_; }
    void InfinitiAmmo(bool v) { infinitiAmmo_ = v; }
    int NowLevel() const override { return nowLevel_; }
    void SetNowLevel(int level) { nowLevel_ = level; }
    bool GetTrophy() const { return getTrophy_; }
    void SetGetTrophy(bool v) { getTrophy_ = v; }
    int NowScore() const { return nowScore_; }
    void NowScore(int v);
    int BulletNumber() const { return bulletNumber_; }
    void BulletNumber(int v);
    int AirDropWeaponIndex() const { return airDropWeaponIndex; }

    /// Records the reward code of a rewarded-advert request and asks the service facade for the advert.
    void ShowRewardAD(int ADindex);
    /// Handles a target's named message ("changestate", "runtoattack", "cancelruntoattack", "attack"); any error
    /// raised while handling it is logged and the message dropped.
    void SendMyMessage(const std::string &message, engine::Object *obj = nullptr,
                       std::optional<float> secendobj = std::nullopt);
    /// Waits `seconds` of game time, then runs `action`.
    engine::Routine WaitToDo(float seconds, std::function<void()> action);
    /// Stores the player point (the start point calls this).
    void ResetPoint(engine::Vector3 p, std::function<void()> onComplete = {});
    /// Sets the time scale to 0.001.
    void Pause();
    /// Starts the death tilt of the look controller, which leaves the stage when it ends; without a gun rig there is
    /// no look controller and a missing-reference error is raised.
    void GameExit();

    /// The weapon and look control of the current gun rig.
    engine::Ref<WeaponScript> nowWeapon;
    engine::Ref<CameraControl> cameraControl;
    /// Game seconds from Play to the hand-over and to the player's control.
    static constexpr float kHandOverDelay = 0.1f;
    static constexpr float kLatterDelay = 1.f;
    /// Builds the gun rig of a weapon under the scene camera and starts the stage's timeline; false (logged) when
    /// the weapon or its template is missing.
    bool InitPlayerController(int weaponIndex);
    /// One second after Play: the player gets control of the rig.
    void Latter();
    /// Swaps the gun rig during a stage.
    void ChangeWeapon(int weaponIndex);
    /// Leaves the stage for the menu behind a black fade, reloading the same level's scene.
    void FailBackToMain();
    /// Every way out of a stage: cancels the stage's pending timers, returns the bullets in flight, restores
    /// time scale 1 and runs the voice clean-up.
    void CancelStageTimers();
    /// The clean-up steps of the stage's ways out.
    StageSession &Session() { return session_; }
    /// Turns the gun rig about its vertical axis toward an attacker over `seconds`; the screen stays locked until
    /// the turn ends.
    void TurnRigToward(engine::Object *attacker, float seconds);

    /// Fields set on the scene object.
    template <class F> void Fields(F &f) {
        f("isceshi_", isceshi_);
        f("sceneCamera", sceneCamera);
        f("flyWordInScreen", flyWordInScreen);
        f("hitBoxAddBulletNum", hitBoxAddBulletNum);
        f("AllLookedADLevel", AllLookedADLevel);
        f("bulletShotPoint", bulletShotPoint);
        f("flyAnimalAREA", flyAnimalAREA);
        f("duckSpwanCenterPos", duckSpwanCenterPos);
        f("duck", duck);
        f("QIQIU", QIQIU);
        f("QIQIU_xiangzi", QIQIU_xiangzi);
        f("QIQIU2", QIQIU2);
        f("Tongzi", Tongzi);
        f("fengniao", fengniao);
        f("KUAITING", KUAITING);
        f("KUAITING_jiuping", KUAITING_jiuping);
        f("wurenjibazi", wurenjibazi);
        f("all3DVoiceEffect", all3DVoiceEffect);
    }

    /// Registers the controller with the foundation and the services when it wakes; clears it when destroyed.
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    engine::Transform &ControllerTransform() override { return transform(); }
    void KeepVoiceCarrier(engine::GameObject &carrier) override;
    int PendingRewardCode() const override { return WhitchAd; }
    DateTime StageStartTime() const override { return ClickPlayTime; }
    void SetStageStartTime(const DateTime &when) override { ClickPlayTime = when; }

  private:
    engine::Routine ClosePicIE();
    /// Makes `rig` the current gun rig and hands it the weapon row.
    void AdoptRig(engine::GameObject &rig, const MyWeaponData &row);
    void HandleMessage(const std::string &message, engine::Object *obj, std::optional<float> secendobj);

    StageSession session_{*this};
    bool infinitiAmmo_ = false;
    int nowLevel_ = 0;
    bool getTrophy_ = false;
    int bulletNumber_ = 0;
    int nowScore_ = 0;
};

} // namespace game
