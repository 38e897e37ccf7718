#include "game/stage/OpponentKuaiting.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.2f;

} // namespace

void OpponentKuaiting::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void OpponentKuaiting::SetFlyAnimal() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    ridetarget::StartOneLeg(*this, lookatObj, arrivetDestinacounter);
    swimspeed = engine::Random::Range(kSpeedMin, kSpeedMax);
    isMove = true;
    isDeath = false;
    y = transform().localPosition().y;
}

void OpponentKuaiting::DestroySword() { ridetarget::DestroySword(*this); }

engine::Vector3 OpponentKuaiting::getwanderpositioninscene() { return ridetarget::MarkerAhead(*this, lookatObj.Get()); }

void OpponentKuaiting::AddNextWanderPoint(engine::Vector3 point) {
    ridetarget::SetDestination(*this, lookatObj.Get(), point);
}

void OpponentKuaiting::ResetWanderPoint(engine::Vector3) {}

std::string OpponentKuaiting::GetInfo() { return ridetarget::Info("Trochilidae", kShownShare); }

void OpponentKuaiting::Update() {
    if (isDeath || !isMove)
        return;
    ridetarget::FaceMarker(*this, lookatObj.Get());
    transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * engine::Time::deltaTime()));
    ridetarget::EndOneLeg(*this, lookatObj.Get(), arrivetDestinacounter);
}

void OpponentKuaiting::Die() {
    ridetarget::Tumble(*this);
    Invoke("Wait2Huishou", kHuishouDelay);
}

void OpponentKuaiting::Wait2Huishou() {
    ridetarget::DestroyAll(swords);
    ridetarget::ParkAndReturn(*this);
}

} // namespace game
