/*
 * Runs a duck through its pooled life: SetDuckAnimal starts it swimming, Update moves it and
 * watches the boat's distance, TakeOff sets the flight's goal, and Die drops it and schedules the
 * return. The flight has no movement of its own: the swim step carries on while Update blends
 * attitude and speed toward the values TakeOff chose. The flags are cleared for the next life, as
 * the same object is handed out again.
 */
#include "game/stage/DuckAnimal.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/foundation/particles/ParticleManager.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.25f;
constexpr float kClimbMin = 5.f, kClimbMax = 15.f;
constexpr int kFlySpeedMin = 15, kFlySpeedMax = 20;
const engine::Vector3 kTakeOffEffectEuler{-90.f, 0.f, 0.f};

} // namespace

void DuckAnimal::Awake() {
    BirdBase::Awake();
    // Registered under the same name that SetDuckAnimal passes to CancelInvoke.
    RegisterMethod("Wait2Huishou", [this] { Wait2Huishou(); });
}

void DuckAnimal::SetDuckAnimal() {
    // A return still pending from a shot in an earlier life must not take this life back.
    CancelInvoke("Wait2Huishou");
    // Removes a bullet still stuck in the duck from its last life.
    DestroySword();
    swimspeed = static_cast<float>(engine::Random::Range(ridetarget::kSwimSpeedMin, ridetarget::kSwimSpeedMax));
    isDeath = false;
    isMove = true;
    isFlyAway = false;
    AudioManager::Instance().ChangeDuckJiaoshengBgm(AudioType::鸭子叫, &gameObject(), transform());
}

void DuckAnimal::ResetStatus() {
    BirdBase::ResetStatus();
    isFlyAway = false;
    isReady2FlyAway = false;
    flySpeed = 0;
    // Falls back to the object's own component when the animator field is not set.
    engine::Animator *a = animator ? animator.Get() : GetComponent<engine::Animator>();
    if (a)
        a->SetBool("fly", false);
}

void DuckAnimal::DestroySword() { ridetarget::DestroySword(*this); }

std::string DuckAnimal::GetInfo() { return ridetarget::Info("Duck", kShownShare); }

void DuckAnimal::Update() {
    if (isDeath)
        return;
    const float dt = engine::Time::deltaTime();
    if (isMove)
        transform().Translate(engine::Vector3(0.f, 0.f, swimspeed * dt));
    // The radius is drawn anew every frame, so the take-off distance wavers between the bounds.
    const float radius = engine::Random::Range(kTakeOffMin, kTakeOffMax);
    engine::Transform *boat = ridetarget::Boat();
    // isReady2FlyAway lets the take-off happen once; without a boat the duck keeps swimming.
    if (!isReady2FlyAway && boat && glm::length(boat->position() - transform().position()) < radius)
        TakeOff();
    if (ridetarget::FarRecycle(*this)) {
        flySpeed = 0;
        isReady2FlyAway = false;
    }
    if (isFlyAway) {
        transform().SetRotation(
            engine::Quat::Lerp(transform().rotation(), engine::Quat::Euler(flyAwayEulerAngles), kTakeOffBlend));
        // Closes 5% of the gap per frame: a gap of 10 becomes 9.5, then 9.025. The pace therefore
        // follows the frame rate, not the clock.
        swimspeed += (flySpeed - swimspeed) * kTakeOffBlend;
    }
}

void DuckAnimal::TakeOff() {
    isFlyAway = true;
    isReady2FlyAway = true;
    if (animator)
        animator->SetBool("fly", true);
    // A negative pitch lifts the nose, and since the duck moves along its own forward axis, this
    // is what makes it climb.
    flyAwayEulerAngles = engine::Vector3(-engine::Random::Range(kClimbMin, kClimbMax), 0.f, 0.f);
    flySpeed = static_cast<float>(engine::Random::Range(kFlySpeedMin, kFlySpeedMax));
    ParticleManager::Instance().PlayParticle(EParticleType::鸭子起飞, transform().position(),
                                             engine::Quat::Euler(kTakeOffEffectEuler), 1.f);
}

void DuckAnimal::Die() {
    ridetarget::Tumble(*this);
    InvokeHuishou(kHuishouDelay);
}

void DuckAnimal::Wait2Huishou() {
    // When this check fails, nothing is destroyed or returned.
    if (!HuishouOnOwnLease())
        return;
    if (sword)
        engine::Object::Destroy(sword.Get());
    ridetarget::ParkAndReturn(*this);
}

} // namespace game
