// Puts the engine's areas together: every component type and resource loader, and the per-frame services.
#pragma once

namespace engine {

/// Registers the component types and resource loaders of every engine area (scene files included), and makes loads
/// of scenes without a file fail without touching the current scene. Idempotent.
void RegisterAllEngineTypes();
/// Adds the per-frame services the areas leave to the program: the main-thread queue and the web-request pump
/// (before Update), tweens and animators. Call again after Engine::Reset, which drops every hook.
void InstallFrameServices();

} // namespace engine
