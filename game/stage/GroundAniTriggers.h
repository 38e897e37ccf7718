// The animator contract of every ground-animal model: its triggers, its speed reals and the transitions that set the
// walking speed. Every name here is the models' own spelling ("idel" included).
#pragma once

#include <array>

namespace game::groundani {

/// Triggers; the states of the "Base Layer" are named like them.
inline constexpr const char *kIdle = "idel";
inline constexpr const char *kWalk = "walk";
inline constexpr const char *kRun = "run";
inline constexpr const char *kDie = "die";
inline constexpr const char *kAttack = "attack";
inline constexpr const char *kAttacked = "attacked";
/// The six triggers, in the controllers' order.
inline constexpr std::array<const char *, 6> kAllTriggers{kIdle, kWalk, kRun, kDie, kAttack, kAttacked};

/// Reals of the walking and running clips' speeds.
inline constexpr const char *kWalkSpeed = "walkspeed";
inline constexpr const char *kRunSpeed = "runspeed";

/// Transitions during which the agent's speed follows the blend.
inline constexpr const char *kIdleToWalk = "Base Layer.idel -> Base Layer.walk";
inline constexpr const char *kIdleToRun = "Base Layer.idel -> Base Layer.run";
inline constexpr const char *kWalkToRun = "Base Layer.walk -> Base Layer.run";
inline constexpr const char *kRunToWalk = "Base Layer.run -> Base Layer.walk";
inline constexpr const char *kWalkToIdle = "Base Layer.walk -> Base Layer.idel";

} // namespace game::groundani
