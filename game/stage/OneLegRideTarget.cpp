#include "game/stage/OneLegRideTarget.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

void OneLegRideTarget::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void OneLegRideTarget::StartLeg(float speedMin, float speedMax) {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    ridetarget::StartOneLeg(*this, lookatObj, arrivetDestinacounter);
    swimspeed = engine::Random::Range(speedMin, speedMax);
    isMove = true;
    isDeath = false;
    y = transform().localPosition().y;
}

bool OneLegRideTarget::Sail(bool steer, float bobDivisor) {
    if (isDeath || !isMove)
        return false;
    if (steer)
        ridetarget::FaceMarker(*this, lookatObj.Get());
    ridetarget::MoveForward(*this, engine::Time::deltaTime());
    if (bobDivisor != 0.f) {
        engine::Vector3 p = transform().localPosition();
        p.y = y + std::sin(engine::Time::time()) / bobDivisor;
        transform().SetLocalPosition(p);
    }
    return ridetarget::EndOneLeg(*this, lookatObj.Get(), arrivetDestinacounter);
}

void OneLegRideTarget::DestroySword() { ridetarget::DestroySword(*this); }

engine::Vector3 OneLegRideTarget::getwanderpositioninscene() { return ridetarget::MarkerAhead(*this, lookatObj.Get()); }

void OneLegRideTarget::AddNextWanderPoint(engine::Vector3 point) {
    ridetarget::SetDestination(*this, lookatObj.Get(), point);
}

void OneLegRideTarget::ResetWanderPoint(engine::Vector3) {}

void OneLegRideTarget::Die() {
    ridetarget::Tumble(*this);
    Invoke("Wait2Huishou", kHuishouDelay);
}

void OneLegRideTarget::Wait2Huishou() {
    ridetarget::DestroyAll(swords);
    ridetarget::ParkAndReturn(*this);
}

} // namespace game
