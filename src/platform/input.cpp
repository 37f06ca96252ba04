/*
 * Turns queued input events into per-frame state and clicks, and maps key codes to names and back.
 * BeginFrame clears the one-frame edges and replays the queue in order, so code it calls sees the
 * state as of the event being handled. A press of button 0 goes to the interface handler first and
 * reaches DispatchClick only if that did not consume it. The functions in namespace input forward
 * to the current Runtime's Input.
 */
#include "platform/input.h"

#include <array>
#include <string_view>

#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/runtime.h"

namespace engine {
namespace {
struct KeyName {
    KeyCode key;
    std::string_view name;  // a literal, so data() ends in a zero
};
constexpr KeyName kKeyNames[] = {
    {KeyCode::None, "None"}, {KeyCode::A, "A"}, {KeyCode::B, "B"}, {KeyCode::C, "C"}, {KeyCode::D, "D"},
    {KeyCode::E, "E"}, {KeyCode::F, "F"}, {KeyCode::G, "G"}, {KeyCode::H, "H"}, {KeyCode::I, "I"},
    {KeyCode::J, "J"}, {KeyCode::K, "K"}, {KeyCode::L, "L"}, {KeyCode::M, "M"}, {KeyCode::N, "N"},
    {KeyCode::O, "O"}, {KeyCode::P, "P"}, {KeyCode::Q, "Q"}, {KeyCode::R, "R"}, {KeyCode::S, "S"},
    {KeyCode::T, "T"}, {KeyCode::U, "U"}, {KeyCode::V, "V"}, {KeyCode::W, "W"}, {KeyCode::X, "X"},
    {KeyCode::Y, "Y"}, {KeyCode::Z, "Z"}, {KeyCode::Alpha0, "Alpha0"}, {KeyCode::Alpha1, "Alpha1"},
    {KeyCode::Alpha2, "Alpha2"}, {KeyCode::Alpha3, "Alpha3"}, {KeyCode::Alpha4, "Alpha4"},
    {KeyCode::Alpha5, "Alpha5"}, {KeyCode::Alpha6, "Alpha6"}, {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"}, {KeyCode::Alpha9, "Alpha9"}, {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"}, {KeyCode::Escape, "Escape"}, {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Delete, "Delete"}, {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"}, {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"}, {KeyCode::LeftAlt, "LeftAlt"}, {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::UpArrow, "UpArrow"}, {KeyCode::DownArrow, "DownArrow"}, {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"}, {KeyCode::BackQuote, "BackQuote"}, {KeyCode::Minus, "Minus"},
    {KeyCode::Equals, "Equals"}, {KeyCode::Plus, "Plus"}, {KeyCode::F1, "F1"}, {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"}, {KeyCode::F4, "F4"}, {KeyCode::F5, "F5"}, {KeyCode::F6, "F6"}, {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"}, {KeyCode::F9, "F9"}, {KeyCode::F10, "F10"}, {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"}, {KeyCode::Mouse0, "Mouse0"}, {KeyCode::Mouse1, "Mouse1"}, {KeyCode::Mouse2, "Mouse2"},
};
}  // namespace

const char* KeyCodeName(KeyCode key) {
    // A key with no row reads as "None", the same text as KeyCode::None. The pointer refers to a
    // literal, so callers must not free it.
    for (auto& k : kKeyNames)
        if (k.key == key) return k.name.data();
    return "None";
}

// Matching is exact and case-sensitive: "a" gives no value, while "None" succeeds with
// KeyCode::None.
std::optional<KeyCode> ParseKeyCode(const std::string& name) {
    // Views compare lengths before letters.
    for (auto& k : kKeyNames)
        if (k.name == name) return k.key;
    return std::nullopt;
}

void Input::DispatchClick(Vec2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    if (!Runtime::Current().physics().Raycast(cam->ScreenPointToRay(screen), hit, cam->farClipPlane)) return;
    // Held as a Ref because the watcher and the components run outside code; it is tested again
    // after they have run, before further use.
    Ref<SceneObject> object(&hit.collider->gameObject());
    if (clickWatcher_) clickWatcher_(*object, false);
    if (!object) return;
    // The list is taken before any handler runs, so a handler that adds or removes components does
    // not disturb the loop. Each entry is tested at its turn, so one disabled by an earlier
    // handler is skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components()) targets.emplace_back(c.get());
    for (auto& r : targets)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnMouseDown();
    if (clickWatcher_ && object) clickWatcher_(*object, true);
}

void Input::BeginFrame(Runtime&) {
    // Only the edges are cleared; held_ and keysHeld_ carry over until a release arrives.
    for (int i = 0; i < 3; ++i) down_[i] = up_[i] = false;
    keysDown_.clear();
    keysUp_.clear();
    // Taking the queue first makes events pushed by a handler wait for the next frame instead of
    // growing the vector being walked. The clear gives the moved-from vector a known empty state.
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                mouse_ = e.position;
                // Other button numbers still move the pointer but leave no button state.
                if (e.button >= 0 && e.button < 3) {
                    down_[e.button] = held_[e.button] = true;
                }
                if (e.button == 0) {
                    // The button state is already set here, so a press the interface consumes
                    // still shows in GetMouseButtonDown.
                    bool consumed = uiHandler_ && uiHandler_(e.position, true);
                    if (!consumed) DispatchClick(e.position);
                }
                break;
            case InputEvent::Type::PointerUp:
                mouse_ = e.position;
                if (e.button >= 0 && e.button < 3) {
                    up_[e.button] = true;
                    held_[e.button] = false;
                }
                if (e.button == 0 && uiHandler_) uiHandler_(e.position, false);
                break;
            case InputEvent::Type::PointerMove: mouse_ = e.position; break;
            case InputEvent::Type::KeyDown:
                // A repeated KeyDown for a held key gives no new edge. A press and release in one
                // frame leaves the key in both keysDown_ and keysUp_, with GetKey false.
                if (!keysHeld_.count(e.key)) keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                break;
            case InputEvent::Type::KeyUp:
                keysUp_.insert(e.key);
                keysHeld_.erase(e.key);
                break;
        }
    }
}

namespace input {
bool GetMouseButtonDown(int b) { return Runtime::Current().input().GetMouseButtonDown(b); }
bool GetMouseButtonUp(int b) { return Runtime::Current().input().GetMouseButtonUp(b); }
bool GetMouseButton(int b) { return Runtime::Current().input().GetMouseButton(b); }
Vec2 mousePosition() { return Runtime::Current().input().mousePosition(); }
bool GetKeyDown(KeyCode k) { return Runtime::Current().input().GetKeyDown(k); }
bool GetKey(KeyCode k) { return Runtime::Current().input().GetKey(k); }
bool anyKeyDown() { return Runtime::Current().input().anyKeyDown(); }
}  // namespace input

}  // namespace engine
