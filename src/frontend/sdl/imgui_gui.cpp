/*
 * Draws the components' gui calls as widgets of one Dear ImGui window. BeginFrame opens the window
 * and notes where its content starts, the widget calls place themselves relative to that point,
 * and EndFrame closes it. Widgets test drawing_ first and hand back their input unchanged when
 * nothing is shown. Values are not kept here: the caller stores what a widget returns and passes
 * it in again on the next frame.
 */
#include "frontend/sdl/imgui_gui.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>

#include "platform/screen.h"

namespace frontend {
namespace {

ImU32 ToImColor(engine::Rgba c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace

void ImGuiGui::BeginFrame(bool shown) {
    // Numbering restarts each frame, so the same sequence of calls gets the same ids.
    nextId_ = 0;
    closedByUser_ = false;
    drawing_ = false;
    began_ = false;
    if (!shown) return;
    // Applies only when the window first appears; afterwards it stays where the player moved it.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    bool open = true;
    // Kept apart from drawing_ because Begin returns false for a folded window, yet ImGui still
    // requires the matching End.
    began_ = true;
    drawing_ = ImGui::Begin("Developer  (F1)", &open,
                            ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    closedByUser_ = !open;
    if (drawing_) {
        // Read before the placeholder below moves the cursor, and anew each frame, so the contents
        // follow a moved window.
        origin_ = ImGui::GetCursorScreenPos();
        // An empty panel still shows what the window is for.
        ImGui::Dummy(ImVec2(200, 1));
    }
}

void ImGuiGui::EndFrame() {
    if (began_) ImGui::End();
    began_ = false;
    drawing_ = false;
}

// Pushes an id that the calling widget must pop before it returns. The id is the widget's position
// in the call order, so an extra call earlier in the frame shifts the ids of those after it.
void ImGuiGui::Place(const engine::GuiRect& rect) {
    ImGui::SetCursorScreenPos(ImVec2(origin_.x + rect.x, origin_.y + rect.y));
    ImGui::PushID(nextId_++);
}

void ImGuiGui::Label(engine::GuiRect rect, const std::string& text, int fontSize, engine::Rgba color,
                     engine::TextAnchor alignment) {
    if (!drawing_) return;
    Place(rect);
    float size = fontSize > 0 ? static_cast<float>(fontSize) : ImGui::GetFontSize();
    ImVec2 pos = ImGui::GetCursorScreenPos();
    ImVec2 textSize = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    // The anchors run upper, middle, lower; each as left, centre, right.
    const int anchor = static_cast<int>(alignment);
    // Anchor 5, middle right, gives 5 % 3 = 2 and so 1.0 across, and 5 / 3 = 1 and so 0.5 down.
    const float across = static_cast<float>(anchor % 3) * 0.5f;
    const float down = static_cast<float>(anchor / 3) * 0.5f;
    // Text larger than its rectangle starts at the left or top edge instead of before it: 140 wide
    // in 100 gives an offset of 0, not -40.
    ImVec2 at(pos.x + std::max(0.0f, (rect.width - textSize.x) * across),
              pos.y + std::max(0.0f, (rect.height - size) * down));
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), size, at, ToImColor(color), text.c_str());
    // Draw-list text takes no part in layout, so this reserves the space that makes the window
    // grow. The narrower of rectangle and text counts, so a short text in a wide rectangle does
    // not stretch the window.
    ImGui::Dummy(ImVec2(std::max(1.0f, std::min(rect.width, textSize.x)), std::max(1.0f, rect.height)));
    ImGui::PopID();
}

void ImGuiGui::ScreenLabel(engine::GuiRect rect, const std::string& text, int fontSize, engine::Rgba color,
                           engine::TextAnchor alignment) {
    // Screen pixels of the game to the interface's own units (they differ on a high-density display).
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A display 1280 units wide for a screen of 2560 pixels gives a scale of 0.5, so x = 200 lands
    // at 100. A screen size of zero falls back to 1 and avoids the division.
    const int screenW = engine::Screen::width(), screenH = engine::Screen::height();
    const float sx = screenW > 0 ? display.x / static_cast<float>(screenW) : 1.0f;
    const float sy = screenH > 0 ? display.y / static_cast<float>(screenH) : 1.0f;
    const float size = (fontSize > 0 ? static_cast<float>(fontSize) : ImGui::GetFontSize()) * sy;
    const ImVec2 textSize = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    const int anchor = static_cast<int>(alignment);
    const float across = static_cast<float>(anchor % 3) * 0.5f;
    const float down = static_cast<float>(anchor / 3) * 0.5f;
    const ImVec2 at(rect.x * sx + std::max(0.0f, (rect.width * sx - textSize.x) * across),
                    rect.y * sy + std::max(0.0f, (rect.height * sy - size) * down));
    // The foreground list lies above all windows and needs no open one, which is why drawing_ is
    // not tested here.
    ImGui::GetForegroundDrawList()->AddText(ImGui::GetFont(), size, at, ToImColor(color), text.c_str());
}

void ImGuiGui::Box(engine::GuiRect rect, const std::string& text) {
    if (!drawing_) return;
    Place(rect);
    ImVec2 a = ImGui::GetCursorScreenPos();
    ImVec2 b(a.x + rect.width, a.y + rect.height);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Fill, border and title are drawn in this order, each over the last; widgets called after the
    // box appear on top of it.
    dl->AddRectFilled(a, b, ImGui::GetColorU32(ImGuiCol_FrameBg), 4.0f);
    dl->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Border), 4.0f);
    ImVec2 ts = ImGui::CalcTextSize(text.c_str());
    dl->AddText(ImVec2(a.x + (rect.width - ts.x) * 0.5f, a.y + 2.0f), ImGui::GetColorU32(ImGuiCol_Text),
                text.c_str());
    ImGui::Dummy(ImVec2(std::max(1.0f, rect.width), std::max(1.0f, rect.height)));
    ImGui::PopID();
}

bool ImGuiGui::Button(engine::GuiRect rect, const std::string& text) {
    if (!drawing_) return false;
    Place(rect);
    // ImGui reads a zero size as automatic and a negative one as measured from the right edge; the
    // minimum of 1 keeps the rectangle's meaning.
    bool pressed =
        ImGui::Button(text.c_str(), ImVec2(std::max(1.0f, rect.width), std::max(1.0f, rect.height)));
    ImGui::PopID();
    return pressed;
}

std::string ImGuiGui::TextField(engine::GuiRect rect, const std::string& text) {
    if (!drawing_) return text;
    Place(rect);
    std::string edited = text;
    ImGui::SetNextItemWidth(std::max(1.0f, rect.width));
    // The text after ## is not displayed and is the same for every field; the id pushed by Place
    // tells the fields apart.
    ImGui::InputText("##field", &edited);
    ImGui::PopID();
    return edited;
}

float ImGuiGui::HorizontalSlider(engine::GuiRect rect, float value, float min, float max) {
    if (!drawing_) return value;
    Place(rect);
    float v = value;
    ImGui::SetNextItemWidth(std::max(1.0f, rect.width));
    ImGui::SliderFloat("##slider", &v, min, max, "%.2f");
    ImGui::PopID();
    return v;
}

bool ImGuiGui::Toggle(engine::GuiRect rect, bool value, const std::string& text) {
    if (!drawing_) return value;
    Place(rect);
    bool v = value;
    ImGui::Checkbox(text.c_str(), &v);
    ImGui::PopID();
    return v;
}

}  // namespace frontend
