#include "game/stage/Wurenji.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.2f;

} // namespace

void Wurenji::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void Wurenji::SetFlyAnimal() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    ridetarget::StartOneLeg(*this, lookatObj, arrivetDestinacounter);
    if (lookatObj)
        transform().LookAt(lookatObj->transform().position());
    swimspeed = engine::Random::Range(kSpeedMin, kSpeedMax);
    isMove = true;
    isDeath = false;
    y = transform().localPosition().y;
}

void Wurenji::DestroySword() { ridetarget::DestroySword(*this); }

engine::Vector3 Wurenji::getwanderpositioninscene() { return ridetarget::MarkerAhead(*this, lookatObj.Get()); }

void Wurenji::AddNextWanderPoint(engine::Vector3 point) { ridetarget::SetDestination(*this, lookatObj.Get(), point); }

void Wurenji::ResetWanderPoint(engine::Vector3) {}

std::string Wurenji::GetInfo() { return ridetarget::Info("Trochilidae", kShownShare); }

void Wurenji::Update() {
    if (isDeath || !isMove)
        return;
    transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * engine::Time::deltaTime()));
    engine::Vector3 p = transform().localPosition();
    p.y = y + std::sin(engine::Time::time()) / kBobDivisor;
    transform().SetLocalPosition(p);
    ridetarget::EndOneLeg(*this, lookatObj.Get(), arrivetDestinacounter);
}

void Wurenji::Die() {
    ridetarget::Tumble(*this);
    Invoke("Wait2Huishou", kHuishouDelay);
}

void Wurenji::Wait2Huishou() {
    ridetarget::DestroyAll(swords);
    ridetarget::ParkAndReturn(*this);
}

} // namespace game
