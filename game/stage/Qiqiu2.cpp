/*
 * Supplies the reward text and a sine height between y - 1 and y + 1.
 */
#include "game/stage/Qiqiu2.h"

#include <cmath>

#include "game/stage/RideTargetSteps.h"

namespace game {

std::string Qiqiu2::GetInfo() { return ridetarget::Info("Balloon", kShownShare); }

float Qiqiu2::BobHeight(float t) const { return y + std::sin(t); }

} // namespace game
