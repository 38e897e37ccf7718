#include "game/stage/GameManager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/BuildSettings.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/foundation/MyData.h"
#include "game/stage/GroundAniBase.h"

namespace game {

namespace {
constexpr float kPauseTimeScale = 0.001f;
}

void GameManager::NowScore(int v) {
    if (v == nowScore_) return;
    nowScore_ = v;
    PropertyChanged.Invoke("NowScore");
}

void GameManager::BulletNumber(int v) {
    if (v == bulletNumber_) return;
    bulletNumber_ = v;
    PropertyChanged.Invoke("BulletNumber");
}

void GameManager::ShowRewardAD(int ADindex) { WhitchAd = ADindex; }

void GameManager::SendMyMessage(const std::string& message, engine::Object* obj, std::optional<float> secendobj) {
    try {
        HandleMessage(message, obj, secendobj);
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("SendMyMessage {}: {}", message, e.what()));
    }
}

void GameManager::HandleMessage(const std::string& message, engine::Object* obj, std::optional<float> secendobj) {
    if (message == "runtoattack") {
        ++attackinganimal;
        if (attackinganimal == 1 && canShowDanger) StartCoroutine("ClosePicIE", ClosePicIE());
    } else if (message == "cancelruntoattack") {
        --attackinganimal;
    } else if (message == "attack") {
        if (hasattacking) return;
        if (!obj) throw std::invalid_argument("attack without an attacker");
        if (!secendobj) throw std::invalid_argument("attack without a duration");
        hasattacking = true;
        CantMoveScreen = true;
    } else if (message == "changestate") {
        if (!obj) throw std::invalid_argument("changestate without a sender");
        auto* animal = dynamic_cast<GroundAniBase*>(obj);
        if (!animal) throw std::invalid_argument("changestate from " + obj->name() + ", not a ground animal");
        if (targetEnemyInfo.Get() != static_cast<IShowEnemyInfo*>(animal) && animal->bloodUI) animal->bloodUI->Close();
    }
}

engine::Routine GameManager::ClosePicIE() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(kDangerDelay);
    if (attackinganimal <= 0 || !canShowDanger) co_return;
    canShowDanger = false;
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(kDangerShown);
}

engine::Routine GameManager::WaitToDo(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds(seconds);
    if (action) action();
}

void GameManager::ResetPoint(engine::Vector3 p, std::function<void()>) {
    point = p;
    if (sceneCamera) sceneCamera->transform().SetPosition(p);
}

void GameManager::GameExit() {
    // The death tilt belongs to the gun rig's look controller, which a stage only has after Play.
    throw engine::MissingReferenceException("GameExit: no look controller (the gun rig is not built)");
}

void GameManager::Pause() { engine::Time::SetTimeScale(kPauseTimeScale); }

void GameManager::Awake() {
    engine::Debug::SetEnabled(true);
    MyData::InitMyData();
}

void GameManager::Start() { OnlineRevenue = kIdleIncomeStart; }

void GameManager::Update() {
    time += engine::Time::deltaTime();
    if (time > kIdleIncomeStep) {
        time = 0;
        OnlineRevenue += kIdleIncomeCoins;
    }
    if constexpr (engine::build::kDevelopmentBuild) {
        if (engine::Input::GetKeyDown(engine::KeyCode::KeypadPlus)) engine::Time::SetTimeScale(0);
        if (engine::Input::GetKeyDown(engine::KeyCode::KeypadMinus)) engine::Time::SetTimeScale(1);
    }
}

}  // namespace game
