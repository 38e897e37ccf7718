#include "game/stage/Qiqiu2.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr const char* kLabel = "Balloon";

}  // namespace

void Qiqiu2::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void Qiqiu2::Start() {
    BirdBase::Start();
    y = transform().position().y;
}

void Qiqiu2::SetQIQIU() {
    DestroySword();
    swimspeed = static_cast<float>(engine::Random::Range(ridetarget::kSwimSpeedMin, ridetarget::kSwimSpeedMax));
    isMove = true;
    isFlyAway = false;
    isDeath = false;
    xiangwei = engine::Random::Range(0.f, kPhaseMax);
    ridetarget::RandomTint(gameObject());
}

void Qiqiu2::DestroySword() { ridetarget::DestroySword(*this); }

void Qiqiu2::parachuteFlyAway() { isparachuteFlyaAway = true; }

void Qiqiu2::FlyAway(float dt) {
    if (parachute)
        parachute->transform().Translate(engine::Vector3(0.f, kChuteUp * swimspeed, kChuteForward * swimspeed) * dt);
}

std::string Qiqiu2::GetInfo() { return ridetarget::Info(kLabel, kShownShare); }

void Qiqiu2::Update() {
    if (isDeath) return;
    if (isMove) {
        transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * engine::Time::deltaTime()));
        engine::Vector3 p = transform().localPosition();
        p.y = y + std::sin(engine::Time::time() + xiangwei);
        transform().SetLocalPosition(p);
    }
    ridetarget::FarRecycle(*this);
}

void Qiqiu2::Die() {
    swimspeed = ridetarget::kShotSpeed;
    isDeath = true;
    Invoke("Wait2Huishou", kHuishouDelay);
}

void Qiqiu2::Wait2Huishou() {
    ridetarget::Park(*this);
    if (sword) engine::Object::Destroy(sword.Get());
}

}  // namespace game
