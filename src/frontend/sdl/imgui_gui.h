// The immediate-mode gui that components draw into from OnGUI (the developer test panel, the
// frame-time line), as a Dear ImGui window. The rectangles components give are placed relative to the
// window's content, so a panel keeps its own layout inside a window that can be moved, folded and
// hidden. While the window is hidden every call draws nothing and reports no press, like headless;
// ScreenLabel alone draws on the screen, window or not.
#pragma once

#include <imgui.h>

#include <string>

#include "platform/gui.h"

namespace frontend {

class ImGuiGui : public engine::Gui {
  public:
    // Around the engine's frame: opens the window (when shown) before the components' OnGUI runs, and
    // closes it after.
    void BeginFrame(bool shown);
    void EndFrame();
    // Whether the player closed the window with its title-bar button this frame.
    bool closedByUser() const { return closedByUser_; }

    void Label(engine::GuiRect rect, const std::string& text, int fontSize, engine::Rgba color,
               engine::TextAnchor alignment) override;
    void ScreenLabel(engine::GuiRect rect, const std::string& text, int fontSize, engine::Rgba color,
                     engine::TextAnchor alignment) override;
    void Box(engine::GuiRect rect, const std::string& text) override;
    bool Button(engine::GuiRect rect, const std::string& text) override;
    std::string TextField(engine::GuiRect rect, const std::string& text) override;
    float HorizontalSlider(engine::GuiRect rect, float value, float min, float max) override;
    bool Toggle(engine::GuiRect rect, bool value, const std::string& text) override;
    bool visible() const override { return drawing_; }

  private:
    // Moves the cursor to the rectangle and gives the widget an id that is stable from frame to frame.
    void Place(const engine::GuiRect& rect);

    bool began_ = false;
    bool drawing_ = false;
    bool closedByUser_ = false;
    int nextId_ = 0;
    ImVec2 origin_{0, 0};
};

}  // namespace frontend
