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
}

void Qiqiu::SetQIQIU() {
    DestroySword();
    flyDownSpeed = engine::Random::Range(kSinkMin, kSinkMax);
    swimspeed = static_cast<float>(engine::Random::Range(ridetarget::kSwimSpeedMin, ridetarget::kSwimSpeedMax));
    isMove = true;
    isFlyAway = false;
    isDeath = false;
}

void Qiqiu::DestroySword() { ridetarget::DestroySword(*this); }

void Qiqiu::parachuteFlyAway() { isparachuteFlyaAway = true; }

void Qiqiu::FlyAway(float dt) {
    if (parachute)
        parachute->transform().Translate(engine::Vector3(0.f, kChuteUp * swimspeed, kChuteForward * swimspeed) * dt);
}

std::string Qiqiu::GetInfo() {
    if (transform().Find(kCrateName))
        return baziMingcheng + "\n" + std::to_string(GameManager::Instance().hitBoxAddBulletNum);
    return baziMingcheng + "\n" + std::to_string(ridetarget::Award(kShownShare));
}

void Qiqiu::Update() {
    const float dt = engine::Time::deltaTime();
    if (isparachuteFlyaAway) FlyAway(dt);
    if (isDeath) return;
    if (isMove) transform().Translate(engine::Vector3(0.f, flyDownSpeed * swimspeed, swimspeed) * dt);
    engine::RaycastHit hit;
    const int water = engine::LayerMask::GetMask(kWaterLayer);
    if (water != 0 && engine::Physics::Raycast(transform().position(), -transform().up(), hit, kWaterNear, water) &&
        hit.distance < kWaterNear)
        flyDownSpeed = engine::Random::Range(kRiseMin, kRiseMax);
    ridetarget::FarRecycle(*this);
}

void Qiqiu::Die() {
    swimspeed = ridetarget::kShotSpeed;
    isDeath = true;
    Invoke("Wait2Huishou", kHuishouDelay);
}

void Qiqiu::Wait2Huishou() {
    ridetarget::Park(*this);
    if (sword) engine::Object::Destroy(sword.Get());
}

}  // namespace game
