// SDL key codes to the engine's keys.
#pragma once

#include <SDL2/SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace engine {

/// The engine key for an SDL key, or KeyCode::None for keys the engine does not name.
KeyCode KeyFromSdl(SDL_Keycode key);

} // namespace engine
