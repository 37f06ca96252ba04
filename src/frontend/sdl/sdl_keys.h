// SDL keys as the engine's key codes.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/input.h"

namespace frontend {

// None for keys the engine has no code for.
std::optional<engine::KeyCode> KeyFromSdl(SDL_Keycode key);

}  // namespace frontend
