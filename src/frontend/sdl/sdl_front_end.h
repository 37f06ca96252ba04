// What the desktop window and the web page do alike with an SDL window: its size is the engine's
// screen, SDL's events become ImGui input and engine input (keys, typed text and the one pointer; F1
// shows the developer panel, F2 or ` the console), one engine frame runs inside an ImGui frame, and
// the console and the ImGui windows are drawn on top. Each front end opens its own window and context.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frontend/sdl/console_window.h"
#include "frontend/sdl/desktop.h"
#include "frontend/sdl/font.h"
#include "frontend/sdl/imgui_gui.h"
#include "frontend/sdl/sdl_pointer.h"

namespace frontend {

class SdlFrontEnd {
  protected:
    explicit SdlFrontEnd(DesktopGame game) : game_(std::move(game)) {}

    // Reads the window's size in points and in drawable pixels, and tells the engine's screen.
    void SyncScreenSize();
    // Hands every pending event to ImGui and then to the engine. `onEvent` hears each event first;
    // `beforePress` runs before the engine hears a press at that screen point.
    void PollEvents(const std::function<void(const SDL_Event&)>& onEvent,
                    const std::function<void(engine::Vec2)>& beforePress);
    // One engine frame of `dt` seconds inside an ImGui frame, so that components' OnGUI can draw;
    // `afterFrame` runs after it.
    void StepGame(float dt, const std::function<void()>& afterFrame);
    // The console, then `overlay`, then every ImGui window, into the current framebuffer.
    void DrawInterface(const std::function<void()>& overlay);
    bool consoleReady() const { return console_ && console_->initialized(); }

    DesktopGame game_;
    SDL_Window* window_ = nullptr;
    int windowW_ = 0, windowH_ = 0, drawableW_ = 1, drawableH_ = 1;
    bool developerShown_ = false;
    bool consoleShown_ = false;
    // The console collects the log from the start, so that it shows how the window came up.
    std::shared_ptr<ConsoleWindow> console_ = std::make_shared<ConsoleWindow>();
    ImGuiGui gui_;
    SdlPointer pointer_;

  private:
    void HandleKey(const SDL_KeyboardEvent& e, bool down);
};

// The font file found for `assetsDir` (see FindFontFile), else ImGui's built-in font after
// `missingWarning` in the log, so that the labels stay readable. Needs an ImGui context.
std::unique_ptr<SdfFont> LoadFontOrBuiltIn(const std::filesystem::path& assetsDir,
                                           const std::string& missingWarning);

}  // namespace frontend
