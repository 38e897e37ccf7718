#include "game/stage/Tongzi.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr const char* kLabel = "Bucket";

}  // namespace

void Tongzi::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void Tongzi::Start() {
    BirdBase::Start();
    y = transform().position().y;
}

void Tongzi::SetQIQIU() {
    DestroySword();
    swimspeed = static_cast<float>(engine::Random::Range(ridetarget::kSwimSpeedMin, ridetarget::kSwimSpeedMax));
    isMove = true;
    isFlyAway = false;
    isDeath = false;
    xiangwei = engine::Random::Range(0.f, kPhaseMax);
    ridetarget::RandomTint(gameObject());
}

void Tongzi::DestroySword() { ridetarget::DestroySword(*this); }

void Tongzi::parachuteFlyAway() { isparachuteFlyaAway = true; }

void Tongzi::FlyAway(float dt) {
    if (parachute)
        parachute->transform().Translate(engine::Vector3(0.f, kChuteUp * swimspeed, kChuteForward * swimspeed) * dt);
}

std::string Tongzi::GetInfo() { return ridetarget::Info(kLabel, kShownShare); }

void Tongzi::Update() {
    if (isDeath) return;
    if (isMove) {
        transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * engine::Time::deltaTime()));
        engine::Vector3 p = transform().localPosition();
        p.y = y - kDraught + kBobAmplitude * std::sin(engine::Time::time() + xiangwei);
        transform().SetLocalPosition(p);
    }
    ridetarget::FarRecycle(*this);
}

void Tongzi::Die() {
    swimspeed = ridetarget::kShotSpeed;
    isDeath = true;
    Invoke("Wait2Huishou", kHuishouDelay);
}

void Tongzi::Wait2Huishou() {
    ridetarget::Park(*this);
    if (sword) engine::Object::Destroy(sword.Get());
}

}  // namespace game
