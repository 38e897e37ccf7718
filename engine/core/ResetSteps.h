// Reset steps: how the areas above the core take part in Engine::Reset without the core knowing them.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// Adds a step that every Engine::Reset runs once the core is reset (objects, scenes, hooks, routines, time,
/// input). Steps run in the order first added; adding again under the same name replaces that step in place.
/// Steps are registrations, not hooks: a reset keeps them. engine/runtime registers one per area at boot.
void AddResetStep(const std::string &name, std::function<void()> step);
/// Removes a step by name (no effect when there is none).
void RemoveResetStep(const std::string &name);
/// True while a step of this name is registered.
bool HasResetStep(const std::string &name);

} // namespace engine
