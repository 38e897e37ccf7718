#include "game/stage/Tongzi.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

void Tongzi::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void Tongzi::Start() {
    BirdBase::Start();
    y = transform().position().y;
}

void Tongzi::SetQIQIU() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    ridetarget::StartFloating(*this);
    isMove = true;
    isFlyAway = false;
    xiangwei = engine::Random::Range(0.f, kPhaseMax);
    ridetarget::RandomTint(gameObject());
}

void Tongzi::DestroySword() { ridetarget::DestroySword(*this); }

void Tongzi::parachuteFlyAway() { isparachuteFlyaAway = true; }

void Tongzi::FlyAway(float dt) { ridetarget::FlyChute(*this, parachute.Get(), dt); }

std::string Tongzi::GetInfo() { return ridetarget::Info("Bucket", kShownShare); }

void Tongzi::Update() {
    ridetarget::BobStep(*this, isMove, y - kDraught + kBobAmplitude * std::sin(engine::Time::time() + xiangwei));
}

void Tongzi::Die() { ridetarget::HaltAndParkLater(*this, kHuishouDelay); }

void Tongzi::Wait2Huishou() { ridetarget::ParkAfterHalt(*this); }

} // namespace game
