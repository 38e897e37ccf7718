/*
 * Flies a pooled bird toward a marker that is moved ahead at each new leg, and gives the bird back
 * either after its second arrival or some time after it is shot. SetFlyAnimal must run on each
 * life taken from the pool, because it makes the marker and resets the state that Update reads.
 * The marker and leg work is delegated to the ridetarget helpers.
 */
#include "game/stage/FlyAnimal.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.2f;
/// The arrival count before the one that ends the flight.
constexpr int kLastLegBefore = 1;

} // namespace

void FlyAnimal::Awake() {
    BirdBase::Awake();
    // The name has to match the one SetFlyAnimal passes to CancelInvoke.
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void FlyAnimal::SetFlyAnimal() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    DestroySword();
    arrivetDestinacounter = 0;
    ridetarget::NewMarker(*this, lookatObj);
    AudioManager::Instance().PlaySound3D_Bird(AudioType::鸟飞过, transform(), 1.f);
    swimspeed = static_cast<float>(engine::Random::Range(kSpeedMin, kSpeedMax));
    isMove = true;
    isDeath = false;
    // Update overwrites the local height from this value, so the bird must already be placed when
    // SetFlyAnimal runs.
    y = transform().localPosition().y;
}

void FlyAnimal::DestroySword() { ridetarget::DestroySword(*this); }

engine::Vector3 FlyAnimal::getwanderpositioninscene() { return ridetarget::MarkerAhead(*this, lookatObj.Get()); }

void FlyAnimal::AddNextWanderPoint(engine::Vector3 point) { ridetarget::SetDestination(*this, lookatObj.Get(), point); }

void FlyAnimal::ResetWanderPoint(engine::Vector3) {
    ridetarget::SetDestination(*this, lookatObj.Get(), getwanderpositioninscene());
    ridetarget::RestartLeg(*this);
}

std::string FlyAnimal::GetInfo() { return ridetarget::Info("Trochilidae", kShownShare); }

void FlyAnimal::Update() {
    if (isDeath || !isMove)
        return;
    const float dt = engine::Time::deltaTime();
    ridetarget::FaceMarker(*this, lookatObj.Get());
    transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * dt));
    engine::Vector3 p = transform().localPosition();
    // Replaces the height instead of adding to it, so climb from Translate is dropped and the bob
    // stays within 0.1 of y.
    p.y = y + std::sin(engine::Time::time()) / kBobDivisor;
    transform().SetLocalPosition(p);
    if (ridetarget::Arrived(*this, lookatObj.Get())) {
        ResetWanderPoint(nextv3);
        // The test uses the count before the increment: the first arrival compares 0 and flies on,
        // the second compares 1 and closes the bird.
        if (arrivetDestinacounter++ == kLastLegBefore) {
            GameObjectPool::Instance().CloseGameObjectImmediately(&gameObject());
            arrivetDestinacounter = 0;
        }
    }
}

void FlyAnimal::Die() {
    ridetarget::Tumble(*this);
    InvokeHuishou(kHuishouDelay);
}

void FlyAnimal::Wait2Huishou() {
    if (!HuishouOnOwnLease())
        return;
    if (sword)
        engine::Object::Destroy(sword.Get());
    ridetarget::ParkAndReturn(*this);
}

} // namespace game
