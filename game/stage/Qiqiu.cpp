/*
 * Drives a parachute target from set-up to recycling. SetQIQIU draws a sink rate, Update glides
 * the target until water is close and then lets it rise, and the far check hands it back. A hit
 * separates the parachute, while Die halts the body and schedules its parking.
 */
#include "game/stage/Qiqiu.h"

#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/stage/GameManager.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

void Qiqiu::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
    // The rest pose is taken before any flight moves the parachute; ResetStatus puts it back from
    // here.
    if (parachute) {
        chutePosition_ = parachute->transform().localPosition();
        chuteRotation_ = parachute->transform().localRotation();
    }
}

void Qiqiu::ResetStatus() {
    BirdBase::ResetStatus();
    isparachuteFlyaAway = false;
    if (parachute)
        parachute->transform().SetLocalPositionAndRotation(chutePosition_, chuteRotation_);
}

void Qiqiu::SetQIQIU() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    flyDownSpeed = engine::Random::Range(kSinkMin, kSinkMax);
    ridetarget::StartFloating(*this);
    isMove = true;
    isFlyAway = false;
}

void Qiqiu::DestroySword() { ridetarget::DestroySword(*this); }

void Qiqiu::parachuteFlyAway() { isparachuteFlyaAway = true; }

void Qiqiu::FlyAway(float dt) { ridetarget::FlyChute(*this, parachute.Get(), dt); }

std::string Qiqiu::GetInfo() {
    if (transform().Find(kCrateName))
        return baziMingcheng + "\n" + std::to_string(GameManager::Instance().hitBoxAddBulletNum);
    return baziMingcheng + "\n" + std::to_string(ridetarget::Award(kShownShare));
}

void Qiqiu::Update() {
    const float dt = engine::Time::deltaTime();
    // Stepped ahead of the death check, so a shot target's parachute still gets its move.
    if (isparachuteFlyaAway)
        FlyAway(dt);
    if (isDeath)
        return;
    // Both parts scale with swimspeed: at speed 2 and rate -0.4 the target sinks 0.8 and advances
    // 2 per second.
    if (isMove)
        transform().Translate(engine::Vector3(0.f, flyDownSpeed * swimspeed, swimspeed) * dt);
    engine::RaycastHit hit;
    const int water = engine::LayerMask::GetMask(kWaterLayer);
    // A zero mask means the layer is unknown, so no ray is cast. Once drawn, the rise rate stays
    // until the next set-up.
    if (water != 0 && engine::Physics::Raycast(transform().position(), -transform().up(), hit, kWaterNear, water) &&
        hit.distance < kWaterNear)
        flyDownSpeed = engine::Random::Range(kRiseMin, kRiseMax);
    ridetarget::FarRecycle(*this);
}

void Qiqiu::Die() { ridetarget::HaltAndParkLater(*this, kHuishouDelay); }

// Parking clears isDeath, which lets Update reach the far check again.
void Qiqiu::Wait2Huishou() { ridetarget::ParkAfterHalt(*this); }

} // namespace game
