#include "game/stage/Qiqiu2.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

void Qiqiu2::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void Qiqiu2::Start() {
    BirdBase::Start();
    y = transform().position().y;
}

void Qiqiu2::SetQIQIU() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    ridetarget::StartFloating(*this);
    isMove = true;
    isFlyAway = false;
    xiangwei = engine::Random::Range(0.f, kPhaseMax);
    ridetarget::RandomTint(gameObject());
}

void Qiqiu2::DestroySword() { ridetarget::DestroySword(*this); }

void Qiqiu2::parachuteFlyAway() { isparachuteFlyaAway = true; }

void Qiqiu2::FlyAway(float dt) { ridetarget::FlyChute(*this, parachute.Get(), dt); }

std::string Qiqiu2::GetInfo() { return ridetarget::Info("Balloon", kShownShare); }

void Qiqiu2::Update() { ridetarget::BobStep(*this, isMove, y + std::sin(engine::Time::time() + xiangwei)); }

void Qiqiu2::Die() { ridetarget::HaltAndParkLater(*this, kHuishouDelay); }

void Qiqiu2::Wait2Huishou() { ridetarget::ParkAfterHalt(*this); }

} // namespace game
