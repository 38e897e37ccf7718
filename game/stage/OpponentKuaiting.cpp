/*
 * Runs one steered leg through the base class, without a bob, and shows a fifth of the attack sum.
 */
#include "game/stage/OpponentKuaiting.h"

#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.2f;

} // namespace

void OpponentKuaiting::SetFlyAnimal() { StartLeg(kSpeedMin, kSpeedMax); }

std::string OpponentKuaiting::GetInfo() { return ridetarget::Info("Trochilidae", kShownShare); }

void OpponentKuaiting::Update() { Sail(true, 0.f); }

} // namespace game
