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
    float reach = ridetarget::kArriveDistance;
    if (bobDivisor != 0.f) {
        engine::Vector3 p = transform().localPosition();
        p.y = y + std::sin(engine::Time::time()) / bobDivisor;
        transform().SetLocalPosition(p);
        // The marker stays on the straight track while the bob lifts the target off it by up to 1 / bobDivisor of
        // its parent's height (the fly area is 19 high, so about 2.7 for the drone): the arrival allows for that,
        // else it is met only when the bob happens to cross the track at the marker.
        const engine::Transform *parent = transform().parent();
        reach += (parent ? std::abs(parent->lossyScale().y) : 1.f) / std::abs(bobDivisor);
    }
    return ridetarget::EndOneLeg(*this, lookatObj.Get(), arrivetDestinacounter, reach);
}

void OneLegRideTarget::DestroySword() { ridetarget::DestroySword(*this); }

engine::Vector3 OneLegRideTarget::getwanderpositioninscene() { return ridetarget::MarkerAhead(*this, lookatObj.Get()); }

void OneLegRideTarget::AddNextWanderPoint(engine::Vector3 point) {
    ridetarget::SetDestination(*this, lookatObj.Get(), point);
}

void OneLegRideTarget::ResetWanderPoint(engine::Vector3) {}

void OneLegRideTarget::Die() {
    ridetarget::Tumble(*this);
    InvokeHuishou(kHuishouDelay);
}

void OneLegRideTarget::Wait2Huishou() {
    if (!HuishouOnOwnLease())
        return;
    ridetarget::DestroyAll(swords);
    ridetarget::ParkAndReturn(*this);
}

} // namespace game
