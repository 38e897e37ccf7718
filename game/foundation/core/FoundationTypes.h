// Registration of the foundation's component types (and the engine types their templates use).
#pragma once

namespace game {

/// Registers the foundation components, the audio types and clip loader, and the engine interface and particle
/// types the panel, sound and effect templates are made of. Safe to call more than once.
void RegisterFoundationTypes();
/// Registers them unless they are registered already; the template loaders of the panel, sound and particle
/// services call it so their templates load even where the program forgot the registration.
void EnsureFoundationTypes();

} // namespace game
