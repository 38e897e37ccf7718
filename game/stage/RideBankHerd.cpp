#include "game/stage/RideBankHerd.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/stage/AnimalState.h"
#include "game/stage/CameraControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/GroundAniBase.h"
#include "game/stage/WaveManager.h"
#include "game/stage/WeaponScript.h"

namespace game {

namespace {
// A bank spot is looked for from this high above the ground: the bank's top is nearer than the river bed.
constexpr float kBankProbe = 2.f;
// An animal this far (a share of the view's width) beyond the side of the view is out of sight, body and all.
constexpr float kOffView = 0.1f;
} // namespace

engine::Vector3 RideBankHerd::BankSpot(const engine::Transform &boat, float ahead, float out) {
    engine::Vector3 p = boat.TransformPoint(engine::Vector3(-out, 0.f, ahead));
    p.y = 0.f;
    return p;
}

bool RideBankHerd::OutOfPlace(const engine::Transform &boat, const GroundAniBase &animal) const {
    const engine::Vector3 at = animal.transform().position();
    const engine::Vector3 local = boat.InverseTransformPoint(at);
    if (local.x > -bankEdge)
        return true;
    const float bearing = std::atan2(local.x, local.z) * engine::Mathf::Rad2Deg;
    if (std::abs(bearing) > behindBearing)
        return true;
    // Past the left turning limit it is out of reach; it goes once the view no longer shows it either.
    const CameraControl *look = CameraControl::instance.Get();
    if (!look || bearing >= look->minYValue)
        return false;
    const GameManager &gm = GameManager::Instance();
    const engine::Camera *view =
        gm.nowWeapon && gm.nowWeapon->gunCamera ? gm.nowWeapon->gunCamera.Get() : engine::Camera::main();
    if (!view)
        return false;
    const engine::Vector3 seen = view->WorldToViewportPoint(at);
    return seen.z <= 0.f || seen.x < -kOffView || seen.x > 1.f + kOffView;
}

void RideBankHerd::Charge(const engine::Transform &boat, engine::Transform &animal) const {
    // The river lies between it and the boat: it runs on along the water's edge ahead of itself, in the view's reach,
    // and never comes near enough to land its attack.
    auto *agent = animal.gameObject().GetComponent<engine::NavMeshAgent>();
    if (!agent || !agent->isOnNavMesh())
        return;
    const float ahead = std::max(boat.InverseTransformPoint(animal.position()).z, 0.f) + chargeAhead;
    agent->SetDestination(BankSpot(boat, ahead, bankEdge + 1.f) + engine::Vector3(0.f, kBankProbe, 0.f));
}

void RideBankHerd::Update() {
    untilLook_ -= engine::Time::deltaTime();
    if (untilLook_ > 0.f)
        return;
    untilLook_ = lookEvery;
    const WaveManager *wave = GetComponent<WaveManager>();
    if (!wave || !wave->boat)
        return;
    const engine::Transform &boat = *wave->boat;
    for (engine::Transform *child : transform().children()) {
        auto *animal = child->gameObject().GetComponent<GroundAniBase>();
        if (!animal || !animal->act || !child->gameObject().activeInHierarchy())
            continue;
        const AnimalState s = animal->CurrentState();
        if (s == AnimalState::runtoattack) {
            Charge(boat, *child);
            continue;
        }
        if (s != AnimalState::wander && s != AnimalState::still && s != AnimalState::attacked)
            continue;
        if (!OutOfPlace(boat, *animal))
            continue;
        auto *agent = child->gameObject().GetComponent<engine::NavMeshAgent>();
        if (!agent || !agent->isOnNavMesh())
            continue; // not walking yet: its first look comes once it stands on the ground
        // Drawn from the herd's own sequence, so moving animals leaves the stage's other draws as they were.
        std::uniform_real_distribution<float> ahead(aheadMin, aheadMax), out(bankNear, bankFar);
        const engine::Vector3 spot = BankSpot(boat, ahead(rng_), out(rng_));
        if (!agent->Warp(spot + engine::Vector3(0.f, kBankProbe, 0.f))) {
            engine::Debug::LogWarning(fmt::format("RideBankHerd: no bank under ({:.1f}, {:.1f}) for {}", spot.x, spot.z,
                                                  child->gameObject().name()));
            continue;
        }
        // Its walks keep to a narrow band round a heading from a centre point: put the centre on the boat's line
        // behind the new spot and aim the heading through the spot, so the band runs out along the bank.
        const float spotAhead = boat.InverseTransformPoint(spot).z;
        const float back = 0.5f * (animal->minLength + animal->maxLength);
        animal->PlayerPos = boat.TransformPoint(engine::Vector3(0.f, 0.f, spotAhead - back));
        animal->PlayerPos.y = 0.f;
        const engine::Vector3 heading = spot - animal->PlayerPos;
        animal->PlayerYRotation = std::atan2(heading.x, heading.z) * engine::Mathf::Rad2Deg;
        if (animal->PlayerYRotation < 0.f)
            animal->PlayerYRotation += 360.f;
        agent->SetDestination(agent->transform().position());
    }
}

} // namespace game
