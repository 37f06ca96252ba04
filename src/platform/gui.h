// Immediate-mode interface drawing for components (developer panels, frame-time display). A front end
// supplies the real one; headless runs use a Gui that draws nothing and reports no presses. The widgets
// draw inside the front end's developer window; ScreenLabel draws on the screen itself.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/ui_types.h"

namespace engine {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;  // screen pixels, origin top-left
};

class Gui {
public:
    virtual ~Gui() = default;
    // `alignment` places the text within the rectangle.
    virtual void Label(GuiRect rect, const std::string& text, int fontSize = 14, Rgba color = Rgba::White(),
                       TextAnchor alignment = TextAnchor::MiddleLeft) {
        (void)rect, (void)text, (void)fontSize, (void)color, (void)alignment;
    }
    // Text on the screen itself, above the game (rect in screen pixels of engine::Screen), drawn whether
    // or not a developer window is open; for overlays such as the frame-time strip.
    virtual void ScreenLabel(GuiRect rect, const std::string& text, int fontSize, Rgba color,
                             TextAnchor alignment) {
        (void)rect, (void)text, (void)fontSize, (void)color, (void)alignment;
    }
    virtual void Box(GuiRect rect, const std::string& text) { (void)rect, (void)text; }
    // True in the frame the button is pressed.
    virtual bool Button(GuiRect rect, const std::string& text) {
        (void)rect, (void)text;
        return false;
    }
    // Returns the edited text.
    virtual std::string TextField(GuiRect rect, const std::string& text) {
        (void)rect;
        return text;
    }
    virtual float HorizontalSlider(GuiRect rect, float value, float min, float max) {
        (void)rect, (void)min, (void)max;
        return value;
    }
    virtual bool Toggle(GuiRect rect, bool value, const std::string& text) {
        (void)rect, (void)text;
        return value;
    }
    // Whether a real window draws this gui.
    virtual bool visible() const { return false; }
};

}  // namespace engine
