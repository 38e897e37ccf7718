// Registration of the foundation's component types.
#pragma once

namespace game {

/// Registers the foundation components. The engine types their panel, sound and effect templates are made of come
/// from engine::Boot. Safe to call more than once. Part of game::RegisterGameTypes (game/Game.h), which the program
/// and the test fixtures call, once.
void RegisterFoundationTypes();

} // namespace game
