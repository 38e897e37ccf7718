// SDL2, opened when the first window or URL needs it, so that a headless run loads none of the display libraries.
#pragma once

#include <string>

#include <SDL.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

/// Every SDL function the game calls.
#define WILDSHOT_SDL_FUNCTIONS(X)                                                                                      \
    X(sdl, SDL_CreateWindow)                                                                                           \
    X(sdl, SDL_DestroyWindow)                                                                                          \
    X(sdl, SDL_GL_CreateContext)                                                                                       \
    X(sdl, SDL_GL_DeleteContext)                                                                                       \
    X(sdl, SDL_GL_GetDrawableSize)                                                                                     \
    X(sdl, SDL_GL_GetProcAddress)                                                                                      \
    X(sdl, SDL_GL_MakeCurrent)                                                                                         \
    X(sdl, SDL_GL_SetAttribute)                                                                                        \
    X(sdl, SDL_GL_SetSwapInterval)                                                                                     \
    X(sdl, SDL_GL_SwapWindow)                                                                                          \
    X(sdl, SDL_GetCurrentVideoDriver)                                                                                  \
    X(sdl, SDL_GetError)                                                                                               \
    X(sdl, SDL_GetWindowSize)                                                                                          \
    X(sdl, SDL_InitSubSystem)                                                                                          \
    X(sdl, SDL_OpenURL)                                                                                                \
    X(sdl, SDL_PollEvent)                                                                                              \
    X(sdl, SDL_QuitSubSystem)                                                                                          \
    X(sdl, SDL_ResetHint)                                                                                              \
    X(sdl, SDL_SetHint)

/// The SDL functions, all set when `error` is empty.
struct SdlLibrary {
    std::string error;
    WILDSHOT_SDL_FUNCTIONS(WILDSHOT_LIBRARY_SLOT)

    /// Opens SDL at the first call (logging once why it cannot) and gives the same functions after.
    static const SdlLibrary &Get();
};

} // namespace engine
