/*
 * Holds the steps shared by the ride targets as functions over a BirdBase; the caller keeps the
 * marker and arrival count and passes them in. A one-leg life runs from StartOneLeg through
 * FaceMarker and MoveForward to EndOneLeg, or through Tumble to ParkAndReturn after a kill. A
 * floating life begins with StartFloating and ends in FarRecycle, with HaltAndParkLater and
 * ParkAfterHalt in between when shot. Boat and attack sum come from the WaveManager instance;
 * without it the far recycle does nothing and awards are 0.
 */
#include "game/stage/RideTargetSteps.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/stage/BirdBase.h"
#include "game/stage/GameManager.h"
#include "game/stage/WaveManager.h"

namespace game::ridetarget {

namespace {

const engine::Vector3 kShotForce{0.f, -150.f, 0.f};
constexpr int kShotRollMin = 100, kShotRollMax = 150;
constexpr float kShotRollTime = 1.f;
constexpr float kChuteUp = 5.f, kChuteForward = 6.f;

} // namespace

engine::Transform *Boat() {
    WaveManager *spawner = WaveManager::_instance.Get();
    return spawner ? spawner->boat.Get() : nullptr;
}

int SumAttack() {
    WaveManager *spawner = WaveManager::_instance.Get();
    return spawner ? spawner->sumAttack : 0;
}

// Rounds up, so a small positive share still shows at least 1: a sum of 33 at 0.2 is 6.6 and gives
// 7.
int Award(float share) { return static_cast<int>(std::ceil(static_cast<float>(SumAttack()) * share)); }

std::string Info(const std::string &label, float share) { return label + "\n" + std::to_string(Award(share)); }

void DestroySword(BirdBase &target) {
    if (target.sword)
        engine::Object::Destroy(target.sword.Get());
    // Tumble adds this body; left on, it would go on acting on the target in its next life.
    if (auto *body = target.GetComponent<engine::Rigidbody>())
        engine::Object::Destroy(body);
}

void DestroyAll(std::vector<engine::Ref<engine::GameObject>> &objects) {
    for (auto &o : objects)
        if (o)
            engine::Object::Destroy(o.Get());
    // Emptied so that a second call finds nothing to destroy.
    objects.clear();
}

bool FarRecycle(BirdBase &target) {
    engine::Transform *boat = Boat();
    // A target exactly kFarFromBoat away still counts as near.
    if (!boat || glm::length(boat->position() - target.transform().position()) <= kFarFromBoat)
        return false;
    GameObjectPool::Instance().CloseGameObjectDelay(&target.gameObject(), kFarReturnDelay);
    target.swimspeed = static_cast<float>(engine::Random::Range(kSwimSpeedMin, kSwimSpeedMax));
    DestroySword(target);
    target.transform().SetLocalRotation(engine::Quat::identity());
    return true;
}

void Tumble(BirdBase &target) {
    target.swimspeed = kShotSpeed;
    target.isDeath = true;
    // A body already present is reused, so the force always has one to act on.
    engine::Rigidbody *body = target.GetComponent<engine::Rigidbody>();
    if (!body)
        body = &target.gameObject().AddComponent<engine::Rigidbody>();
    body->AddForce(kShotForce);
    // The turn keeps the current yaw, levels the pitch and rolls the target over.
    const float yaw = target.transform().localEulerAngles().y;
    const auto roll = static_cast<float>(engine::Random::Range(kShotRollMin, kShotRollMax));
    engine::DOLocalRotate(target.transform(), engine::Vector3(0.f, yaw, roll), kShotRollTime);
}

void Park(BirdBase &target) {
    target.isDeath = false;
    target.transform().SetPosition(kParkPosition);
}

void ParkAndReturn(BirdBase &target) {
    target.isDeath = false;
    target.transform().SetParent(&GameManager::Instance().transform(), true);
    target.transform().SetPosition(kParkPosition);
    GameObjectPool::Instance().CloseGameObjectImmediately(&target.gameObject());
}

void StartFloating(BirdBase &target) {
    DestroySword(target);
    target.swimspeed = static_cast<float>(engine::Random::Range(kSwimSpeedMin, kSwimSpeedMax));
    target.isDeath = false;
}

void MoveForward(BirdBase &target, float dt) {
    target.transform().Translate(engine::Vector3(0.f, 0.f, target.swimspeed * dt));
}

// The parachute's pace follows the target's swimspeed: at speed 2 it rises 10 and advances 12 per
// second.
void FlyChute(const BirdBase &target, engine::GameObject *parachute, float dt) {
    if (parachute)
        parachute->transform().Translate(
            engine::Vector3(0.f, kChuteUp * target.swimspeed, kChuteForward * target.swimspeed) * dt);
}

void HaltAndParkLater(BirdBase &target, float delay) {
    target.swimspeed = kShotSpeed;
    target.isDeath = true;
    target.InvokeHuishou(delay);
}

void ParkAfterHalt(BirdBase &target) {
    // When this check fails the target is left untouched, neither parked nor relieved of its
    // bullet.
    if (!target.HuishouOnOwnLease())
        return;
    Park(target);
    if (target.sword)
        engine::Object::Destroy(target.sword.Get());
}

void BobStep(BirdBase &target, bool isMove, float height) {
    if (target.isDeath)
        return;
    if (isMove) {
        MoveForward(target, engine::Time::deltaTime());
        // Height is written after the forward move and replaces whatever that move did to y.
        engine::Vector3 p = target.transform().localPosition();
        p.y = height;
        target.transform().SetLocalPosition(p);
    }
    FarRecycle(target);
}

engine::GameObject &NewMarker(BirdBase &target, engine::Ref<engine::GameObject> &marker) {
    if (marker)
        engine::Object::Destroy(marker.Get());
    // Created at the target's own spot, then hung under the boat to travel with it. Without a boat
    // it remains the target's child.
    engine::GameObject &made = engine::GameObject::Create("lookatObj", &target.transform());
    made.transform().SetLocalPositionAndRotation(engine::Vector3(0.f), engine::Quat::identity());
    if (engine::Transform *boat = Boat())
        made.transform().SetParent(boat, true);
    marker = &made;
    return made;
}

engine::Vector3 MarkerAhead(BirdBase &target, engine::GameObject *marker) {
    if (!marker)
        return target.transform().position();
    engine::Transform &m = marker->transform();
    const engine::Vector3 p = m.localPosition();
    // Only z changes, so the marker keeps its sideways offset and height in the parent's frame.
    m.SetLocalPosition(engine::Vector3(p.x, p.y, kMarkerAhead));
    return m.position();
}

void SetDestination(BirdBase &target, engine::GameObject *marker, engine::Vector3 point) {
    target.nextv3 = point;
    if (marker)
        marker->transform().SetPosition(point);
}

void RestartLeg(BirdBase &target) {
    engine::Vector3 p = target.transform().localPosition();
    p.z = engine::Random::Range(kLegStartZMin, kLegStartZMax);
    target.transform().SetLocalPosition(p);
}

bool Arrived(const BirdBase &target, const engine::GameObject *marker, float reach) {
    // A missing marker never counts as reached, and a distance equal to reach is not yet an
    // arrival.
    return marker && glm::length(marker->transform().position() - target.transform().position()) < reach;
}

void StartOneLeg(BirdBase &target, engine::Ref<engine::GameObject> &marker, int &arrivals) {
    DestroySword(target);
    arrivals = 0;
    // The marker has to exist before the next call: OneLegRideTarget's getwanderpositioninscene
    // moves this same marker, and with none it would return the target's own position.
    engine::GameObject &m = NewMarker(target, marker);
    SetDestination(target, &m, target.getwanderpositioninscene());
    RestartLeg(target);
}

bool EndOneLeg(BirdBase &target, const engine::GameObject *marker, int &arrivals, float reach) {
    // The count rises only on an arrival, since the distance test comes first; a count other than
    // 0 blocks a second return to the pool.
    if (!Arrived(target, marker, reach) || arrivals++ != 0)
        return false;
    GameObjectPool::Instance().CloseGameObjectImmediately(&target.gameObject());
    arrivals = 0;
    DestroyAll(target.swords);
    return true;
}

void FaceMarker(BirdBase &target, const engine::GameObject *marker) {
    if (!marker)
        return;
    const engine::Vector3 goal = marker->transform().position();
    // With an aiming object set, that object is turned to the goal and the target copies its world
    // rotation.
    if (target.lookatobj) {
        engine::Transform &aim = target.lookatobj->transform();
        aim.LookAt(goal);
        target.transform().SetRotation(aim.rotation());
    } else {
        target.transform().LookAt(goal);
    }
}

void RandomTint(engine::GameObject &target) {
    engine::Renderer *r = target.GetComponent<engine::MeshRenderer>();
    // The target's own mesh comes first, then one among its children; with neither, no random
    // numbers are drawn.
    if (!r)
        r = target.GetComponentInChildren<engine::MeshRenderer>(true);
    if (!r)
        return;
    const float red = engine::Random::Range(0.f, 1.f);
    const float green = engine::Random::Range(0.f, 1.f);
    const float blue = engine::Random::Range(0.f, 1.f);
    if (auto m = r->material())
        m->SetColor(engine::Color(red, green, blue, 1.f));
}

} // namespace game::ridetarget
