/*
 * Starts the drone's single leg, turns it to its marker, and leaves the flight of each frame to
 * `Sail`.
 */
#include "game/stage/Wurenji.h"

#include "game/stage/RideTargetSteps.h"

namespace game {

namespace {

constexpr float kShownShare = 0.2f;

} // namespace

void Wurenji::SetFlyAnimal() {
    StartLeg(kSpeedMin, kSpeedMax);
    if (lookatObj)
        transform().LookAt(lookatObj->transform().position());
}

std::string Wurenji::GetInfo() { return ridetarget::Info("Trochilidae", kShownShare); }

void Wurenji::Update() { Sail(false, kBobDivisor); }

} // namespace game
