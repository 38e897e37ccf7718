#include "game/stage/OpponentKuaiting_JIUPING.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Quat.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.1f;

} // namespace

void OpponentKuaiting_JIUPING::Awake() {
    BirdBase::Awake();
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void OpponentKuaiting_JIUPING::SetFlyAnimal() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    PutBottles();
    ridetarget::StartOneLeg(*this, lookatObj, arrivetDestinacounter);
    swimspeed = engine::Random::Range(kSpeedMin, kSpeedMax);
    isMove = true;
    isDeath = false;
    y = transform().localPosition().y;
}

void OpponentKuaiting_JIUPING::PutBottles() {
    if (!jiuping || !zhuozi) {
        engine::Debug::LogError(fmt::format("{}: the bottle template or the table is missing", name()));
        return;
    }
    const engine::Vector3 centre = zhuoziCenter ? zhuoziCenter->localPosition() : engine::Vector3(0.f);
    for (int i = 0; i < kBottles; ++i) {
        engine::GameObject &bottle = engine::Instantiate(*jiuping, &zhuozi->transform());
        bottle.transform().SetLocalScale(engine::Vector3(kBottleScale));
        bottle.transform().SetLocalRotation(engine::Quat::identity());
        bottle.transform().SetLocalPosition(
            engine::Vector3(centre.x, kFirstBottle - kBottleStep * static_cast<float>(i), centre.z));
        jiupings.emplace_back(&bottle);
    }
}

void OpponentKuaiting_JIUPING::DestroySword() { ridetarget::DestroySword(*this); }

engine::Vector3 OpponentKuaiting_JIUPING::getwanderpositioninscene() {
    return ridetarget::MarkerAhead(*this, lookatObj.Get());
}

void OpponentKuaiting_JIUPING::AddNextWanderPoint(engine::Vector3 point) {
    ridetarget::SetDestination(*this, lookatObj.Get(), point);
}

void OpponentKuaiting_JIUPING::ResetWanderPoint(engine::Vector3) {}

std::string OpponentKuaiting_JIUPING::GetInfo() { return ridetarget::Info("Bottle", kShownShare); }

void OpponentKuaiting_JIUPING::Update() {
    if (isDeath || !isMove)
        return;
    ridetarget::FaceMarker(*this, lookatObj.Get());
    transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * engine::Time::deltaTime()));
    if (ridetarget::EndOneLeg(*this, lookatObj.Get(), arrivetDestinacounter))
        ridetarget::DestroyAll(jiupings);
}

void OpponentKuaiting_JIUPING::Die() {
    ridetarget::Tumble(*this);
    Invoke("Wait2Huishou", kHuishouDelay);
}

void OpponentKuaiting_JIUPING::Wait2Huishou() {
    ridetarget::DestroyAll(swords);
    ridetarget::ParkAndReturn(*this);
}

} // namespace game
