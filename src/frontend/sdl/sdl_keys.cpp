/*
 * Translates SDL key events into engine input. ForwardKey serves two readers from one event: the
 * focused text field, which gets editing characters, and engine::Input, which gets presses and
 * releases under the code KeyFromSdl finds. A key without a code leaves engine::Input untouched.
 */
#include "frontend/sdl/sdl_keys.h"

#include "platform/ui.h"

namespace frontend {

std::optional<engine::KeyCode> KeyFromSdl(SDL_Keycode key) {
    using engine::KeyCode;
    // The ranges are mapped by offset, which needs the engine's letters, digits and function keys
    // to be consecutive and in SDL's order: SDLK_c is 2 past SDLK_a and becomes A + 2.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    // The range ends at F12 because SDL's codes for F13 and up do not follow on from it.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        // Keypad keys share the codes of the main keys, so the game cannot tell the two apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return KeyCode::Plus;
        // Keypad digits need a case each: SDL orders them 1 to 9 and then 0, so an offset from
        // SDLK_KP_0 would give wrong digits.
        case SDLK_KP_0:
            return KeyCode::Alpha0;
        case SDLK_KP_1:
            return KeyCode::Alpha1;
        case SDLK_KP_2:
            return KeyCode::Alpha2;
        case SDLK_KP_3:
            return KeyCode::Alpha3;
        case SDLK_KP_4:
            return KeyCode::Alpha4;
        case SDLK_KP_5:
            return KeyCode::Alpha5;
        case SDLK_KP_6:
            return KeyCode::Alpha6;
        case SDLK_KP_7:
            return KeyCode::Alpha7;
        case SDLK_KP_8:
            return KeyCode::Alpha8;
        case SDLK_KP_9:
            return KeyCode::Alpha9;
        default:
            return std::nullopt;
    }
}

void ForwardKey(const SDL_KeyboardEvent& e, bool down, engine::Input& input) {
    if (down && engine::UiSystem::focusedInputField()) {
        // Typed characters arrive as text events; these are the keys that edit.
        if (e.keysym.sym == SDLK_BACKSPACE) engine::UiSystem::TypeText("\b");
        if (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) engine::UiSystem::TypeText("\n");
    }
    // Repeats are dropped only here, after the editing above, so a held Backspace goes on deleting
    // while engine::Input gets a single KeyDown.
    if (e.repeat) return;
    // The key is sent on even when a text field has just used it.
    if (auto key = KeyFromSdl(e.keysym.sym)) {
        if (down)
            input.KeyDown(*key);
        else
            input.KeyUp(*key);
    }
}

}  // namespace frontend
