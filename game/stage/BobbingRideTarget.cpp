/*
 * Sets up, bobs and parks a target, leaving the motion itself to the shared ridetarget steps.
 * SetQIQIU begins a life from the pool, Update then passes that life's bob height on, and Die
 * schedules the parking.
 */
#include "game/stage/BobbingRideTarget.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

void BobbingRideTarget::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void BobbingRideTarget::Start() {
    BirdBase::Start();
    y = transform().position().y;
}

void BobbingRideTarget::SetQIQIU() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    ridetarget::StartFloating(*this);
    isMove = true;
    isFlyAway = false;
    xiangwei = engine::Random::Range(0.f, kPhaseMax);
    ridetarget::RandomTint(gameObject());
}

void BobbingRideTarget::DestroySword() { ridetarget::DestroySword(*this); }

void BobbingRideTarget::parachuteFlyAway() { isparachuteFlyaAway = true; }

void BobbingRideTarget::FlyAway(float dt) { ridetarget::FlyChute(*this, parachute.Get(), dt); }

// The phase shifts the time, not the height: with a phase of 2, a target at game time 10 uses
// BobHeight(12).
void BobbingRideTarget::Update() { ridetarget::BobStep(*this, isMove, BobHeight(engine::Time::time() + xiangwei)); }

void BobbingRideTarget::Die() { ridetarget::HaltAndParkLater(*this, kHuishouDelay); }

void BobbingRideTarget::Wait2Huishou() { ridetarget::ParkAfterHalt(*this); }

} // namespace game
