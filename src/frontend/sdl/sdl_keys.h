// SDL keys as the engine's key codes.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/input.h"

namespace frontend {

// None for keys the engine has no code for.
std::optional<engine::KeyCode> KeyFromSdl(SDL_Keycode key);

// A key press or release for the engine (when ImGui is not typing): the edit keys of the interface's
// focused text field, and the key itself (repeats dropped).
void ForwardKey(const SDL_KeyboardEvent& e, bool down, engine::Input& input);

}  // namespace frontend
