// The fish's charge at the player and its retreat, its reactions to other fish being shot, and the small helpers of
// its motion. The shipped stages never send a fish at the player, but the moves stay whole so a stage can.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/math/Quat.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/util/MyTools.h"
#include "game/stage/BirdBase.h"
#include "game/stage/CameraControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"

namespace game {

namespace {

// The player's eye: the look camera of the gun rig, else the scene camera that carries it.
engine::Transform *LookCamera() {
    GameManager &gm = GameManager::Instance();
    if (gm.cameraControl)
        return &gm.cameraControl->transform();
    if (CameraControl::instance)
        return &CameraControl::instance->transform();
    if (gm.sceneCamera)
        return &gm.sceneCamera->transform();
    return nullptr;
}

} // namespace

void BirdBase::TurnAndSwim(engine::Vector3 point, float factor, float dt) {
    if (lookatobj) {
        lookatobj->transform().LookAt(point);
        transform().SetRotation(engine::Quat::Lerp(transform().rotation(), lookatobj->transform().rotation(), factor));
    }
    transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * dt));
}

void BirdBase::ChargeStep(float dt) {
    playsound(swimaudio.Get());
    engine::Transform *eye = LookCamera();
    if (eye) {
        TurnAndSwim(eye->position(), kChargeTurnFactor, dt);
        if (glm::length(eye->position() - transform().position()) < kAttackReach)
            attack();
    } else {
        transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * dt));
    }
    if (anm)
        anm->SetTrigger("hited");
    addspeedtime = kChargeBurst;
}

void BirdBase::RetreatStep(float dt) {
    WaveManager *spawner = WaveManager::_instance.Get();
    if (spawner && spawner->scenesize) {
        const engine::Transform &box = spawner->scenesize->transform();
        if (transform().position().z > box.position().z + box.localScale().z / 2.f) {
            staten = fish_state::swim;
            ResetWanderPoint(getwanderpositioninscene());
            return;
        }
    }
    const engine::Vector3 here = transform().position();
    engine::Transform *eye = LookCamera();
    // Away from the player: the point as far beyond the fish as the player is before it.
    const engine::Vector3 away = eye ? here + (here - eye->position()) : here + transform().forward();
    TurnAndSwim(away, kChargeTurnFactor, dt);
}

void BirdBase::otherFishBeHit() {
    addspeedtime = kHitBurst;
    if (anm) {
        anm->ResetTrigger("backtofly");
        anm->SetTrigger("hited");
    }
    ResetWanderPoint(getwanderpositioninscene());
    const int atk = Row() ? Row()->atk : data.atk;
    if (atk > kChargeStrength && engine::Random::Range(0, 100) < kChargeChance)
        staten = fish_state::moveToPlayer;
}

void BirdBase::atktoplayer() { staten = fish_state::moveToPlayer; }

void BirdBase::fleeptoplayer() { staten = fish_state::moveOutPlayer; }

void BirdBase::attack() {
    if (!holdrunmessage)
        return;
    holdrunmessage = false;
    GameManager &gm = GameManager::Instance();
    gm.SendMyMessage("cancelruntoattack");
    gm.SendMyMessage("attack", &transform(), kAttackTurn);
    StartCoroutine(AttackLands());
}

engine::Routine BirdBase::AttackLands() {
    co_await engine::WaitForSeconds(kAttackTurn);
    // The event may end the stage; the fish is gone either way.
    std::function<void()> landed = attackEvent;
    engine::Object::Destroy(&gameObject());
    if (landed)
        landed();
}

engine::Vector3 BirdBase::getstartposition() { return PointInBox(kStartShare); }

engine::Vector3 BirdBase::GetWanderPosition() { return PointInBox(1.f); }

engine::Routine BirdBase::DeathThenDown() {
    co_await engine::WaitForSeconds(kSinkWait);
    engine::DOMoveY(transform(), transform().position().y - kSinkDepth, kSinkTime);
}

engine::Routine BirdBase::WaitBloodUIIE() {
    co_await engine::WaitForSeconds(kBarHideWait);
    if (bloodUI)
        bloodUI->Close();
}

engine::Routine BirdBase::closeUI() { co_await engine::WaitForSeconds(kCloseUIWait); }

engine::Vector3 BirdBase::BesselPoint(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, float t) {
    return MyTools::BesselPoint(a, b, c, t);
}
float BirdBase::ClampAngle(float angle) { return MyTools::ClampAngle(angle); }
float BirdBase::clamp(float value) { return std::clamp(value, 0.f, 1.f); }

void BirdBase::playsound(engine::AudioSource *source) {
    if (source && !source->isPlaying())
        source->Play();
}

void BirdBase::stopsound(engine::AudioSource *source) {
    if (source)
        source->Stop();
}

} // namespace game
