/*
 * Times and places the moving targets of a ride: bursts of pooled objects and fish that leap one
 * by one. The bursts are coroutines that draw a random count and position, spawn a target through
 * one of two helpers, start its component and then wait. SpawnAtDuckAnchor leaves its targets free
 * in the world, while SpawnInFlyArea keeps them as children of the area. FishComeOutStep is driven
 * by a time step instead and takes its fish from the list that WaveSpawner fills. Failures share
 * one set of reported names, so a missing template or anchor is logged once per instance.
 */
#include "game/stage/WaveRideStreams.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "game/foundation/core/GameObjectPool.h"
#include "game/stage/BirdBase.h"
#include "game/stage/DuckAnimal.h"
#include "game/stage/FlyAnimal.h"
#include "game/stage/GameManager.h"
#include "game/stage/OpponentKuaiting.h"
#include "game/stage/OpponentKuaiting_JIUPING.h"
#include "game/stage/Qiqiu.h"
#include "game/stage/Qiqiu2.h"
#include "game/stage/RiverSurfaceCheck.h"
#include "game/stage/Tongzi.h"
#include "game/stage/WaveManager.h"
#include "game/stage/Wurenji.h"

namespace game {

namespace {

// Jumping fish.
constexpr float kJumpDepthMin = -0.15f, kJumpDepthMax = -0.02f;
constexpr float kLookAsideMin = -0.2f, kLookAsideMax = 0.5f;
constexpr float kJumpGapMin = 0.2f, kJumpGapMax = 0.3f;
// Ride bursts.
// Ride bursts.
constexpr float kBurstGapMin = 0.1f, kBurstGapMax = 0.2f;
constexpr float kWaveGapMin = 10.f, kWaveGapMax = 15.f;
constexpr float kFirstWait = 0.01f;
// Integer draws leave out the upper bound, as the index draw over the fish list relies on. So x
// runs from -5 to 0, z from -10 to 8, and a wave of ducks holds 1 to 6.
constexpr int kAnchorXMin = -5, kAnchorXMax = 1;
constexpr int kAnchorZMin = -10, kAnchorZMax = 9;
constexpr int kDucksMin = 1, kDucksMax = 7;
constexpr float kDuckYMin = -0.7f, kDuckYMax = -0.71f;
constexpr int kBarrelsMin = 2, kBarrelsMax = 7;
constexpr float kBarrelYMin = -0.2f, kBarrelYMax = -0.1f;
constexpr int kCratesMin = 2, kCratesMax = 4;
constexpr float kCrateYMin = 10.f, kCrateYMax = 15.f;
constexpr int kBalloonsMin = 2, kBalloonsMax = 7;
constexpr float kBalloonYMin = 0.5f, kBalloonYMax = 1.9f;
constexpr int kBirdsMin = 3, kBirdsMax = 7;
constexpr float kBirdXDiv = 120.f, kBirdYDiv = 7.f, kBirdYScale = 60.f, kBirdYLow = -5.f, kBirdZ = -2.f;
constexpr float kBirdGapMin = 0.2f, kBirdGapMax = 1.f;
const engine::Vector3 kBirdScale{0.05f, 0.05f, 0.03f};
const engine::Vector3 kBoardScale{0.234f, 0.31f, 0.1f};
constexpr float kBoatXFactor = -2.f / 120.f, kBoatY = -0.9f, kBoatZ = -2.f;
constexpr float kDroneXFactor = -5.f / 70.f, kDroneXMax = -0.5f, kDroneZ = -7.f;

} // namespace

// Launches at most one fish per call. The countdown is set again only after a launch, so each
// early return below leaves it under zero and the next call tries again at once.
void WaveRideStreams::FishComeOutStep(float dt) {
    if (!wave_.isFishComeOut)
        return;
    // Time counts only while isFishComeOut is set; clearing the flag freezes the countdown where
    // it stands.
    wave_.fishComeOutTime -= dt;
    if (wave_.fishComeOutTime >= 0.f)
        return;
    // A fish whose object is gone (its scene piece destroyed) can never jump again.
    std::erase_if(wave_.fishes, [](const engine::Ref<BirdBase> &f) { return !f; });
    if (wave_.fishes.empty())
        return;
    // A stage without a river (no fish parent) keeps its fish under water without a word.
    if (!wave_.fishParant)
        return;
    // The seven markers are checked before a fish is drawn, so a missing one costs no fish from
    // the list. The flag keeps this per-step path from logging the same error on each call.
    if (!wave_.fishComesOutLeft1 || !wave_.fishComesOutRight1 || !wave_.fishComesOutBotton ||
        !wave_.fishComesOutBotton2 || !wave_.fishComesOutUp || !wave_.fishComesOutUp2 || !wave_.fishComeOutLookAt) {
        if (!jumpMarkersReported_)
            engine::Debug::LogError(fmt::format("{}: the fish jump markers are not set; fish stay in the water",
                                                wave_.gameObject().scene().name()));
        jumpMarkersReported_ = true;
        return;
    }
    const auto index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(wave_.fishes.size())));
    BirdBase *fish = wave_.fishes[index].Get();
    wave_.tempFish = fish;
    // The holder is what gets moved, turned and shown. WaveSpawner scales and deactivates the
    // holder object, and the fish component is found beneath it.
    engine::Transform *holder = fish->transform().parent();
    if (!holder) {
        // A fish that left its holder (killed) cannot be launched; drop it from the list.
        wave_.fishes.erase(wave_.fishes.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    // Passing false keeps the holder's local values, so the scale WaveSpawner gave it now counts
    // relative to the river parent.
    holder->SetParent(wave_.fishParant.Get(), false);
    // The search must include inactive objects, because the holder is still switched off at this
    // point.
    RiverSurfaceCheck *sensor = fish->GetComponentInChildren<RiverSurfaceCheck>(true);
    if (sensor)
        sensor->currentFish = fish;
    // Removing the fish as it is launched means the list holds only fish still waiting, so the
    // same entry is not drawn twice.
    wave_.fishes.erase(wave_.fishes.begin() + static_cast<std::ptrdiff_t>(index));
    // One depth serves both the start height and the water effect, so the two must keep using the
    // same draw. With the bottom marker at y = 1 and d = -0.1, the fish starts at y = 0.9.
    const float d = engine::Random::Range(kJumpDepthMin, kJumpDepthMax);
    const engine::Vector3 bottom = wave_.fishComesOutBotton->localPosition();
    // Local marker coordinates are used as the holder's local position under fishParant, so the
    // markers have to be laid out in that same space.
    const engine::Vector3 start(
        engine::Random::Range(wave_.fishComesOutLeft1->localPosition().x, wave_.fishComesOutRight1->localPosition().x),
        bottom.y + d, engine::Random::Range(bottom.z, wave_.fishComesOutBotton2->localPosition().z));
    holder->SetLocalPosition(start);
    if (sensor)
        sensor->SetWaterEffectScale(d);
    const float lookX = start.x + engine::Random::Range(kLookAsideMin, kLookAsideMax);
    const float lookZ =
        engine::Random::Range(wave_.fishComesOutUp2->localPosition().z, wave_.fishComesOutUp->localPosition().z);
    // The look target gets the start's own height, so the fish is aimed along the river rather
    // than up or down. It must be placed after the start is known and before LookAt reads its
    // world position.
    wave_.fishComeOutLookAt->SetLocalPosition(engine::Vector3(lookX, start.y, lookZ));
    holder->LookAt(wave_.fishComeOutLookAt->position());
    // Shown last, once position, direction and sensor are set, so the fish does not appear at its
    // old place.
    holder->gameObject().SetActive(true);
    wave_.fishComeOutTime = engine::Random::Range(kJumpGapMin, kJumpGapMax);
}

bool WaveRideStreams::ReportMissing(const engine::Ref<engine::GameObject> &templ, const char *field) {
    if (templ)
        return false;
    // The insert succeeds only for a name not yet in the set, which limits the log to the first
    // failure; the result is true on later calls too.
    if (reportedMissing_.insert(field).second)
        engine::Debug::LogError(fmt::format("ride burst: the stage controller has no template \"{}\"", field));
    return true;
}

engine::GameObject *WaveRideStreams::SpawnAtDuckAnchor(const engine::Ref<engine::GameObject> &templ, const char *field,
                                                       const engine::Quaternion &rotation, engine::Vector3 localPos,
                                                       bool resetScaleAndRotation) {
    if (ReportMissing(templ, field))
        return nullptr;
    engine::Transform *anchor = GameManager::Instance().duckSpwanCenterPos.Get();
    if (!anchor) {
        if (reportedMissing_.insert("duckSpwanCenterPos").second)
            engine::Debug::LogError("ride burst: the stage controller has no duck anchor \"duckSpwanCenterPos\"");
        return nullptr;
    }
    engine::GameObject *go = GameObjectPool::Instance().CreateObject(*templ, engine::Vector3(0.f), rotation);
    if (!go)
        return nullptr;
    // The pool can hand out an object it has handed out before, so the list is searched first to
    // hold each target once.
    if (std::find(wave_.spwanedDuck.begin(), wave_.spwanedDuck.end(), engine::Ref<engine::GameObject>(go)) ==
        wave_.spwanedDuck.end())
        wave_.spwanedDuck.emplace_back(go);
    engine::Transform &t = go->transform();
    // The anchor is only a temporary parent: it turns localPos into a world position. Keeping the
    // world transform here preserves the rotation given at creation.
    t.SetParent(anchor, true);
    t.SetLocalPosition(localPos);
    // With the flag set, the target takes on the anchor's own rotation and scale, and the rotation
    // argument no longer matters. Without it, the target keeps the world rotation passed in.
    if (resetScaleAndRotation) {
        t.SetLocalScale(engine::Vector3(1.f));
        t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    }
    // The target stays where it was put while the anchor rides on with the boat.
    t.SetParent(nullptr, true);
    return go;
}

glm::vec2 WaveRideStreams::FlyAreaSize() const {
    engine::Transform *area = GameManager::Instance().flyAnimalAREA.Get();
    // A zero size is a usable answer: the bird's sideways range shrinks to x = 0, and the missing
    // area is reported when the spawn itself is tried.
    return area ? glm::vec2(area->localScale().x, area->localScale().y) : glm::vec2(0.f);
}

engine::GameObject *WaveRideStreams::SpawnInFlyArea(const engine::Ref<engine::GameObject> &templ, const char *field,
                                                    const engine::Quaternion &rotation, engine::Vector3 localScale,
                                                    engine::Vector3 localPos) {
    if (ReportMissing(templ, field))
        return nullptr;
    engine::Transform *area = GameManager::Instance().flyAnimalAREA.Get();
    if (!area) {
        if (reportedMissing_.insert("flyAnimalAREA").second)
            engine::Debug::LogError("ride burst: the stage controller has no fly area \"flyAnimalAREA\"");
        return nullptr;
    }
    engine::GameObject *go = GameObjectPool::Instance().CreateObject(*templ, engine::Vector3(0.f), rotation);
    if (!go)
        return nullptr;
    engine::Transform &t = go->transform();
    // The target stays a child of the area and moves with it. Scale and position are set after
    // parenting because both are meant in the area's local units. Unlike anchor targets, it is not
    // entered in spwanedDuck.
    t.SetParent(area, false);
    t.SetLocalScale(localScale);
    t.SetLocalPosition(localPos);
    return go;
}

namespace {

float Short() { return engine::Random::Range(kBurstGapMin, kBurstGapMax); }

// Around the duck anchor: x and z are whole units, drawn in the order x, y, z.
engine::Vector3 AnchorOffset(float yMin, float yMax) {
    // Separate statements fix the order of the draws; as constructor arguments they could be
    // evaluated in any order.
    const int x = engine::Random::Range(kAnchorXMin, kAnchorXMax);
    const float y = engine::Random::Range(yMin, yMax);
    const int z = engine::Random::Range(kAnchorZMin, kAnchorZMax);
    return engine::Vector3(static_cast<float>(x), y, static_cast<float>(z));
}

// A null object passes through quietly, so callers can test the component first and the object
// afterwards. An object lacking the component is logged but stays in the scene, and the burst goes
// on.
template <class T> T *TargetOn(engine::GameObject *go, const char *type) {
    if (!go)
        return nullptr;
    T *t = go->GetComponent<T>();
    if (!t)
        engine::Debug::LogError(fmt::format("ride burst: \"{}\" has no {}", go->name(), type));
    return t;
}

} // namespace

engine::Routine WaveRideStreams::DuckStream() {
    for (int wave = 0; wave < WaveManager::kStreamWaves; ++wave) {
        // Drawn anew for each wave, so waves differ in size.
        const int count = engine::Random::Range(kDucksMin, kDucksMax);
        for (int i = 0; i < count; ++i) {
            GameManager &gm = GameManager::Instance();
            engine::GameObject *go = SpawnAtDuckAnchor(gm.duck, "duck", engine::Quaternion(1.f, 0.f, 0.f, 0.f),
                                                       AnchorOffset(kDuckYMin, kDuckYMax), true);
            if (auto *d = TargetOn<DuckAnimal>(go, "DuckAnimal"))
                d->SetDuckAnimal();
            // A failed spawn ends the whole stream, not just this wave.
            if (!go)
                co_return;
            // The last target of a wave is followed by the long pause. With count = 3 the waits
            // are short, short, then 10 to 15 seconds.
            co_await engine::WaitForSeconds(i + 1 < count ? Short() : engine::Random::Range(kWaveGapMin, kWaveGapMax));
        }
    }
}

engine::Routine WaveRideStreams::TongziStream() {
    // Drawn once before the loop, so every wave of this stream has the same number of barrels,
    // unlike the ducks.
    const int count = engine::Random::Range(kBarrelsMin, kBarrelsMax);
    for (int wave = 0; wave < WaveManager::kStreamWaves; ++wave) {
        engine::Debug::Log("111111111111111111111111111111111111");
        for (int i = 0; i < count; ++i) {
            GameManager &gm = GameManager::Instance();
            engine::GameObject *go = SpawnAtDuckAnchor(gm.Tongzi, "Tongzi", engine::Quat::Euler(0.f, 0.f, 0.f),
                                                       AnchorOffset(kBarrelYMin, kBarrelYMax), false);
            if (auto *b = TargetOn<Tongzi>(go, "Tongzi"))
                b->SetQIQIU();
            if (!go)
                co_return;
            co_await engine::WaitForSeconds(i + 1 < count ? Short() : engine::Random::Range(kWaveGapMin, kWaveGapMax));
        }
    }
}

engine::Routine WaveRideStreams::QiqiuBurst() {
    co_await engine::WaitForSeconds(kFirstWait);
    const int count = engine::Random::Range(kCratesMin, kCratesMax);
    for (int i = 0; i < count; ++i) {
        GameManager &gm = GameManager::Instance();
        // The draw gives 0 or 1, so both templates are equally likely.
        const bool pumpkin = engine::Random::Range(0, 2) == 1;
        engine::GameObject *go =
            SpawnAtDuckAnchor(pumpkin ? gm.QIQIU : gm.QIQIU_xiangzi, pumpkin ? "QIQIU" : "QIQIU_xiangzi",
                              engine::Quaternion(1.f, 0.f, 0.f, 0.f), AnchorOffset(kCrateYMin, kCrateYMax), true);
        if (auto *q = TargetOn<Qiqiu>(go, "Qiqiu"))
            q->SetQIQIU();
        // No early exit on a failed spawn here: if one of the two templates is missing, later
        // draws can still produce the other.
        co_await engine::WaitForSeconds(Short());
    }
}

engine::Routine WaveRideStreams::Qiqiu2Burst() {
    co_await engine::WaitForSeconds(kFirstWait);
    const int count = engine::Random::Range(kBalloonsMin, kBalloonsMax);
    for (int i = 0; i < count; ++i) {
        GameManager &gm = GameManager::Instance();
        // The -90 degree tilt survives only because the last argument is false; true would replace
        // it with the anchor's rotation.
        engine::GameObject *go = SpawnAtDuckAnchor(gm.QIQIU2, "QIQIU2", engine::Quat::Euler(-90.f, 0.f, 0.f),
                                                   AnchorOffset(kBalloonYMin, kBalloonYMax), false);
        if (auto *b = TargetOn<Qiqiu2>(go, "Qiqiu2"))
            b->SetQIQIU();
        if (!go)
            co_return;
        co_await engine::WaitForSeconds(Short());
    }
}

engine::Routine WaveRideStreams::FlyAnimalBurst() {
    const int count = engine::Random::Range(kBirdsMin, kBirdsMax);
    engine::Debug::LogError(fmt::format("生成位置出去了或者在不能行走的地方{}", count));
    for (int i = 0; i < count; ++i) {
        GameManager &gm = GameManager::Instance();
        const glm::vec2 a = FlyAreaSize();
        // The area's size sets the spread. For a size of 120 by 70, x falls between -1 and 1, and
        // y between -5/60 and 10/60, about -0.08 to 0.17.
        const float x = engine::Random::Range(-a.x / kBirdXDiv, a.x / kBirdXDiv);
        const float y = engine::Random::Range(kBirdYLow, a.y / kBirdYDiv) / kBirdYScale;
        engine::GameObject *go = SpawnInFlyArea(gm.fengniao, "fengniao", engine::Quaternion(1.f, 0.f, 0.f, 0.f),
                                                kBirdScale, engine::Vector3(x, y, kBirdZ));
        // Sets the world rotation after parenting, so a turned fly area does not tilt the bird.
        if (go)
            go->transform().SetEulerAngles(engine::Vector3(0.f));
        if (auto *b = TargetOn<FlyAnimal>(go, "FlyAnimal"))
            b->SetFlyAnimal();
        // Must be a break rather than co_return, so that loadFlyAnimal is still cleared below.
        if (!go)
            break;
        co_await engine::WaitForSeconds(engine::Random::Range(kBirdGapMin, kBirdGapMax));
    }
    wave_.loadFlyAnimal = false;
}

// Spawns a single target. Any kind other than kDrone and kSpeedboat takes the bottle boat branch.
engine::Routine WaveRideStreams::BoatBurst(int kind) {
    GameManager &gm = GameManager::Instance();
    const engine::Quaternion turn = engine::Quat::Euler(0.f, 90.f, 0.f);
    const glm::vec2 a = FlyAreaSize();
    if (kind == kDrone) {
        // The negative factor puts the target on the negative x side: an area width of 70 gives -5
        // to -0.5 here, and one of 120 gives the boats -2 to 0.
        const float x = engine::Random::Range(a.x * kDroneXFactor, kDroneXMax);
        engine::GameObject *go =
            SpawnInFlyArea(gm.wurenjibazi, "wurenjibazi", turn, kBoardScale, engine::Vector3(x, 0.f, kDroneZ));
        if (auto *d = TargetOn<Wurenji>(go, "Wurenji"))
            d->SetFlyAnimal();
    } else {
        engine::Debug::Log("22222222222222222222222222222");
        const float x = engine::Random::Range(a.x * kBoatXFactor, 0.f);
        const engine::Vector3 pos(x, kBoatY, kBoatZ);
        if (kind == kSpeedboat) {
            engine::GameObject *go = SpawnInFlyArea(gm.KUAITING, "KUAITING", turn, kBoardScale, pos);
            if (auto *b = TargetOn<OpponentKuaiting>(go, "OpponentKuaiting"))
                b->SetFlyAnimal();
        } else {
            engine::GameObject *go = SpawnInFlyArea(gm.KUAITING_jiuping, "KUAITING_jiuping", turn, kBoardScale, pos);
            if (auto *b = TargetOn<OpponentKuaiting_JIUPING>(go, "OpponentKuaiting_JIUPING"))
                b->SetFlyAnimal();
        }
    }
    co_await engine::WaitForSeconds(Short());
}

} // namespace game
