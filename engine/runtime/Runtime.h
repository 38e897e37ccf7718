// Puts the engine's areas together: every component type and resource loader, the per-frame services, and what
// each area drops on Engine::Reset.
#pragma once

namespace engine {

/// The one boot of the engine, for the program and for every test fixture: registers the types and loaders of
/// every area (RegisterAllEngineTypes), registers each area's reset with Engine::Reset, and puts every area in its
/// start state (as a reset leaves it). Idempotent: a second call only does the last part again.
///
/// After Boot, each Engine::Reset, besides the core, leaves every area as at start:
///  - frame services re-installed: the main-thread queue and the web-request pump (before Update), tweens
///    (all tweens dropped, defaults back), animators;
///  - scenes load from their files again (the default scene builder), and a load of a scene without a file fails
///    without touching the current scene;
///  - the resource cache is empty; the active navigation mesh is none; the random source is a fresh default one;
///  - physics settings, light settings and debug lines are back to their defaults; the screen is 1280 x 720;
///  - no renderer is installed (nothing is drawn), and the audio device is dropped, to be made again, silent,
///    at first use.
/// What the program configures before boot (the content folder, the data folder) and the registered types stay.
void Boot();

/// Registers the component types and resource loaders of every engine area (scene files included), and makes loads
/// of scenes without a file fail without touching the current scene. Idempotent. Part of Boot.
void RegisterAllEngineTypes();
/// Adds the per-frame services the areas leave to the program: the main-thread queue and the web-request pump
/// (before Update), tweens and animators. Idempotent. Part of Boot, and of each reset after it.
void InstallFrameServices();

} // namespace engine
