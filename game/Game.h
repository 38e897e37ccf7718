// The game's entry point for the program and the test fixtures.
#pragma once

namespace game {

/// Registers every component type of the game (foundation, services, stage, menu) and names the game's layers
/// (again after every Engine::Reset). The engine's types come from engine::Boot, which goes first. Call once, after
/// engine::Boot; safe to call more than once.
void RegisterGameTypes();

/// The scene a launch starts on: "Main", or with `serviceDemo` the developers' service demo scene, which only a
/// development build has (null in a release build).
const char *FirstScene(bool serviceDemo);

} // namespace game
