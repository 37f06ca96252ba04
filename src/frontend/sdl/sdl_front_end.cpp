/*
 * Carries one frame of an SDL window through input, game and interface. PollEvents shows an event
 * to ImGui, then to the caller's hook, and then routes it to the window size, the keys, typed text
 * or the pointer. StepGame opens the ImGui frame that DrawInterface later renders, so the two must
 * run in that order, once each per frame. LoadFontOrBuiltIn stands apart and supplies the font for
 * labels.
 */
#include "frontend/sdl/sdl_front_end.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frontend/sdl/sdl_keys.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace frontend {

void SdlFrontEnd::SyncScreenSize() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    // A drawable size of 0 becomes 1, so the engine's screen is never empty.
    drawableW_ = std::max(drawableW_, 1);
    drawableH_ = std::max(drawableH_, 1);
    if (engine::Screen::width() != drawableW_ || engine::Screen::height() != drawableH_)
        engine::Screen::SetSize(drawableW_, drawableH_);
}

void SdlFrontEnd::HandleKey(const SDL_KeyboardEvent& e, bool down) {
    // The toggles come before ImGui's keyboard check so that they work while an ImGui window has
    // the keyboard. Repeats are left out, or a held key would keep flipping them.
    if (down && !e.repeat) {
        if (e.keysym.sym == SDLK_F1) developerShown_ = !developerShown_;
        if ((e.keysym.sym == SDLK_F2 || e.keysym.sym == SDLK_BACKQUOTE) && consoleReady())
            consoleShown_ = !consoleShown_;
    }
    if (ImGui::GetIO().WantCaptureKeyboard) return;
    ForwardKey(e, down, game_.runtime->input());
}

void SdlFrontEnd::PollEvents(const std::function<void(const SDL_Event&)>& onEvent,
                             const std::function<void(engine::Vec2)>& beforePress) {
    engine::Input& input = game_.runtime->input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (onEvent) onEvent(e);
        const bool imguiMouse = ImGui::GetIO().WantCaptureMouse;
        switch (e.type) {
            case SDL_QUIT:
                // A caller that must react to a quit hears it through onEvent.
                break;
            case SDL_WINDOWEVENT:
                // Sizes are updated at once, so pointer events later in the same queue are
                // converted with the new geometry.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    SyncScreenSize();
                break;
            case SDL_KEYDOWN:
                HandleKey(e.key, true);
                break;
            case SDL_KEYUP:
                HandleKey(e.key, false);
                break;
            case SDL_TEXTINPUT:
                if (!ImGui::GetIO().WantTextInput && engine::UiSystem::focusedInputField())
                    engine::UiSystem::TypeText(e.text.text);
                break;
            default:
                pointer_.Handle(e, input, {windowW_, windowH_, drawableW_, drawableH_}, imguiMouse,
                                beforePress);
                break;
        }
    }
    // Motion is held back during the loop; its last position goes out once the queue is empty.
    pointer_.Flush(input);
}

void SdlFrontEnd::StepGame(float dt, const std::function<void()>& afterFrame) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    gui_.BeginFrame(developerShown_);
    game_.step(dt);
    gui_.EndFrame();
    if (afterFrame) afterFrame();
    if (gui_.closedByUser()) developerShown_ = false;
}

void SdlFrontEnd::DrawInterface(const std::function<void()>& overlay) {
    if (console_) console_->Draw(&consoleShown_);
    if (overlay) overlay();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::unique_ptr<SdfFont> LoadFontOrBuiltIn(const std::filesystem::path& assetsDir,
                                           const std::string& missingWarning) {
    auto font = std::make_unique<SdfFont>();
    // A file that is found but does not load also falls through to the built-in font.
    if (auto path = FindFontFile(assetsDir); path && font->LoadFile(*path)) return font;
    engine::Log::Warning(missingWarning);
    // This atlas is never built into a texture. It only makes ImGui unpack its embedded font,
    // whose bytes are copied below because the atlas frees its own at return.
    ImFontAtlas scratch;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    scratch.AddFontDefault(&config);
    if (!scratch.ConfigData.empty() && scratch.ConfigData[0].FontData) {
        const auto* data = static_cast<const uint8_t*>(scratch.ConfigData[0].FontData);
        std::vector<uint8_t> bytes(data, data + scratch.ConfigData[0].FontDataSize);
        font->Load(bytes, "built-in");
    }
    return font;
}

}  // namespace frontend
