/*
 * Gives the barrel's info text and its height, swinging between y - 0.53 and y - 0.33.
 */
#include "game/stage/Tongzi.h"

#include <cmath>

#include "game/stage/RideTargetSteps.h"

namespace game {

std::string Tongzi::GetInfo() { return ridetarget::Info("Bucket", kShownShare); }

float Tongzi::BobHeight(float t) const { return y - kDraught + kBobAmplitude * std::sin(t); }

} // namespace game
