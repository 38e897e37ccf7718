/*
 * Adds a stack of bottles to the one-leg ride: set-up fills jiupings, and the arrival that ends
 * the leg empties it again.
 */
#include "game/stage/OpponentKuaiting_JIUPING.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/math/Quat.h"
#include "engine/scene/Instantiate.h"
#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.1f;

} // namespace

void OpponentKuaiting_JIUPING::SetFlyAnimal() {
    PutBottles();
    StartLeg(kSpeedMin, kSpeedMax);
}

void OpponentKuaiting_JIUPING::PutBottles() {
    if (!jiuping || !zhuozi) {
        engine::Debug::LogError(fmt::format("{}: the bottle template or the table is missing", name()));
        return;
    }
    const engine::Vector3 centre = zhuoziCenter ? zhuoziCenter->localPosition() : engine::Vector3(0.f);
    // Local heights step down from the first bottle: 1.34, 0.64, -0.06, -0.76, -1.46. Being
    // children of the table, the bottles travel with the boat.
    for (int i = 0; i < kBottles; ++i) {
        engine::GameObject &bottle = engine::Instantiate(*jiuping, &zhuozi->transform());
        bottle.transform().SetLocalScale(engine::Vector3(kBottleScale));
        bottle.transform().SetLocalRotation(engine::Quat::identity());
        bottle.transform().SetLocalPosition(
            engine::Vector3(centre.x, kFirstBottle - kBottleStep * static_cast<float>(i), centre.z));
        jiupings.emplace_back(&bottle);
    }
}

std::string OpponentKuaiting_JIUPING::GetInfo() { return ridetarget::Info("Bottle", kShownShare); }

void OpponentKuaiting_JIUPING::Update() {
    // Sail is true just on the frame that returned the boat to the pool, so the next set-up does
    // not stack onto these bottles.
    if (Sail(true, 0.f))
        ridetarget::DestroyAll(jiupings);
}

} // namespace game
