// The interface: canvases, layout, widgets, and UiSystem, which takes pointer presses for the
// widgets before the 3D world sees them.
//
// UiSystem is installed into the current runtime's input when the first canvas is enabled (or by
// Install()). On a press it finds the top-most raycast target under the pointer (later canvases by
// sortingOrder, then later in drawing order, which is parent before children, siblings in order),
// honouring canvas groups; the press then belongs to the nearest control on that object or above it,
// and never reaches the 3D world. A button clicks when the release comes over the same button.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_layout.h"
#include "platform/ui_types.h"
#include "platform/ui_widgets.h"

namespace engine {

struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Rect screenRect;
    float alpha = 1.0f;  // the graphic's alpha times its canvas groups'
};

struct UiHit {
    SceneObject* object = nullptr;  // the raycast target's object
    Selectable* control = nullptr;  // the control that takes the press (may be non-interactable)
    explicit operator bool() const { return object != nullptr; }
};

class UiSystem {
  public:
    // Installs the press handler into the current runtime's input (once per runtime).
    static void Install();
    static bool IsInstalled();

    // What is under a screen point (pixels, origin bottom-left).
    static UiHit HitTest(Vec2 screen);
    // The same for several points against one look at the interface (the interface unchanged between
    // them): hits[i] is what HitTest(points[i]) would give.
    static std::vector<UiHit> HitTestAll(const std::vector<Vec2>& points);
    static bool IsPointerOverUi(Vec2 screen);

    // Pushes a press and a release at the centre of the button into the current runtime's input; they
    // act at the next frame's input step, like a real tap. When the button is not what a tap there
    // would hit (inactive, covered, off screen) it warns and pushes nothing.
    static bool Click(const Selectable& control);
    // The same for any screen point.
    static void Tap(Vec2 screen);

    // Every enabled graphic on an enabled canvas, back to front.
    static std::vector<UiDrawItem> DrawList();
    // Lays out every root canvas now.
    static void Layout();

    static InputField* focusedInputField();
    // Typed text and edit keys go to the focused field; false when no field is focused.
    static bool TypeText(const std::string& text);

    // Used by InputField.
    static void SetFocus(InputField* field);
    static void ClearFocus(InputField* field);

    // Press state of one runtime (engine internal).
    struct State;

  private:
    static bool HandlePress(State& state, Vec2 screen, bool down);
};

}  // namespace engine
