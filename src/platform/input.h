// Pointer and key input. Front ends (and headless scripts) push events; the runtime applies them at
// the start of each frame, so GetMouseButtonDown and GetKeyDown are true for exactly one frame.
// A pointer press also becomes a click: a ray from the main camera through the pointer, delivered to
// the nearest collider's object (OnMouseDown), unless an interface widget took the press first.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, Delete, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, RightAlt, UpArrow, DownArrow, LeftArrow, RightArrow, BackQuote, Minus, Equals, Plus,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
};
const char* KeyCodeName(KeyCode key);
std::optional<KeyCode> ParseKeyCode(const std::string& name);

struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp } type;
    Vec2 position{0.0f};  // screen pixels, origin bottom-left
    int button = 0;
    KeyCode key = KeyCode::None;
};

class Runtime;
class SceneObject;

class Input {
public:
    void Push(const InputEvent& e) { queue_.push_back(e); }
    void PointerDown(Vec2 screen, int button = 0) { Push({InputEvent::Type::PointerDown, screen, button}); }
    void PointerUp(Vec2 screen, int button = 0) { Push({InputEvent::Type::PointerUp, screen, button}); }
    void PointerMove(Vec2 screen) { Push({InputEvent::Type::PointerMove, screen}); }
    void KeyDown(KeyCode k) { Push({InputEvent::Type::KeyDown, {}, 0, k}); }
    void KeyUp(KeyCode k) { Push({InputEvent::Type::KeyUp, {}, 0, k}); }
    // Press and release in one frame: a tap.
    void Tap(Vec2 screen) {
        PointerDown(screen);
        PointerUp(screen);
    }

    // Interface hit test hook: returns true when a widget consumed the press (installed by the UI).
    using UiPressHandler = std::function<bool(Vec2 screen, bool down)>;
    void SetUiPressHandler(UiPressHandler h) { uiHandler_ = std::move(h); }

    // Watches the clicks that reach a collider: called with the object hit before its components hear of
    // the click (dispatched false) and again after they have (true). One watcher; none by default.
    using ClickWatcher = std::function<void(SceneObject& hit, bool dispatched)>;
    void SetClickWatcher(ClickWatcher w) { clickWatcher_ = std::move(w); }

    // Called by the runtime at the start of a frame.
    void BeginFrame(Runtime& rt);

    // Frame queries.
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && down_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && up_[b]; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
    Vec2 mousePosition() const { return mouse_; }
    bool GetKeyDown(KeyCode k) const { return keysDown_.count(k) != 0; }
    bool GetKeyUp(KeyCode k) const { return keysUp_.count(k) != 0; }
    bool GetKey(KeyCode k) const { return keysHeld_.count(k) != 0; }
    bool anyKeyDown() const { return !keysDown_.empty() || down_[0] || down_[1] || down_[2]; }

private:
    void DispatchClick(Vec2 screen);

    std::vector<InputEvent> queue_;
    ClickWatcher clickWatcher_;
    bool down_[3] = {false, false, false};
    bool up_[3] = {false, false, false};
    bool held_[3] = {false, false, false};
    Vec2 mouse_{0.0f};
    std::set<KeyCode> keysDown_, keysUp_, keysHeld_;
    UiPressHandler uiHandler_;
};

// Static queries on the current runtime's input.
namespace input {
bool GetMouseButtonDown(int b);
bool GetMouseButtonUp(int b);
bool GetMouseButton(int b);
Vec2 mousePosition();
bool GetKeyDown(KeyCode k);
bool GetKey(KeyCode k);
bool anyKeyDown();
}  // namespace input

}  // namespace engine
