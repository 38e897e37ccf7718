// The state of the game: the menu, a stage in battle, its result, or lost to an attack.
#pragma once

namespace game {

/// Game state held by the stage controller.
enum class GameState { Menu = 0, Battle = 1, Success = 2, Fail = 3, None = 4, Die = 5 };

} // namespace game
