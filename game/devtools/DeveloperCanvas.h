// The developer canvas of development builds: the cheat panel and the other developer components, opened and closed
// with F12 on any screen.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"

namespace game::devtools {

/// The key that opens and closes the developer canvas.
inline constexpr engine::KeyCode kDeveloperCanvasKey = engine::KeyCode::F12;

/// Opens the developer canvas (built at the first call and kept across scene loads) or closes it when it is open.
/// Returns the canvas object.
engine::GameObject &ToggleDeveloperCanvas();
/// The canvas when it was built and still exists, else null.
engine::GameObject *DeveloperCanvas();
/// Watches for kDeveloperCanvasKey every frame (installed again after each Engine::Reset).
void InstallDeveloperCanvasKey();

} // namespace game::devtools
