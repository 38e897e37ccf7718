// Makes sure the tweens are stepped each frame.
#pragma once

namespace game {

/// Installs the tween library's frame hook unless it is already installed (an engine reset drops it).
void EnsureTweenHook();

} // namespace game
