#pragma once

#include "ondemandlibrary.h"

#include <SDL2/SDL.h>

// The SDL functions the output uses, from libSDL2 opened when the output
// first opens (after the window's first frame) instead of at start.
#define VORNELLE_SDL_FUNCTIONS(X)                                                                  \
    X(SDL_SetHint)                                                                                 \
    X(SDL_SetHintWithPriority)                                                                     \
    X(SDL_ResetHint)                                                                               \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_GetError)                                                                                \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_GetAudioDeviceStatus)                                                                    \
    X(SDL_GetCurrentAudioDriver)

struct SdlFunctions
{
    VORNELLE_SDL_FUNCTIONS(VORNELLE_FUNCTION_POINTER)
};

// The functions, the library opened by the first call (from any thread);
// nullptr, with the reason in *problem, when it cannot be opened.
[[nodiscard]] const SdlFunctions *sdlFunctions(QString *problem = nullptr);
