// Registration of the foundation's component types (and the engine types their templates use).
#pragma once

namespace game {

/// Registers the foundation components, the audio types and clip loader, and the engine interface and particle
/// types the panel, sound and effect templates are made of. Safe to call more than once. Part of
/// game::RegisterGameTypes (game/Game.h); the program and the test fixtures call it, once.
void RegisterFoundationTypes();

} // namespace game
