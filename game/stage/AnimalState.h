// The behaviour state of a ground animal or fish.
#pragma once

namespace game {

/// What a target is doing: wandering, fleeing, charging, attacking, dead, standing, running off or reacting to a hit.
enum class AnimalState {
    wander = 0,
    flee = 1,
    runtoattack = 2,
    attacking = 3,
    die = 4,
    still = 5,
    run = 6,
    attacked = 7
};

} // namespace game
