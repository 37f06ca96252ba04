// The desktop window: SDL2 with an OpenGL 3.3 core context, the scene and interface renderer, Dear
// ImGui for the developer panel and the debug console, SDL sound, and mouse, touch and keys turned
// into engine input events. It drives a game frame by frame and draws only engine components.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frontend/common/window_size.h"
#include "platform/math.h"

namespace engine {
class Runtime;
}

namespace frontend {

// What the desktop window and the web page are told alike.
struct FrontEndOptions {
    // Where fonts may be found (assets/fonts).
    std::filesystem::path assetsDir;
    // True once the first level's board and enemies exist. None on the desktop: the game scene (build
    // index 2) has been the active scene for half a second; none on the page: never ready.
    std::function<bool()> levelReady;
    // Runs once when the level is first ready (on the desktop, before the screenshot delay and the
    // benchmark).
    std::function<void()> onLevelReady;
    // Observers of the run (a trace, for instance): after the game started, after every frame, and
    // before the frame that carries a press at an engine screen point (pixels, origin bottom-left).
    std::function<void()> afterStart;
    std::function<void()> afterFrame;
    std::function<void(engine::Vec2 screen)> beforePress;
};

struct DesktopOptions : FrontEndOptions {
    // --windowed WxH; the game's orientation setting still decides which side is the longer one.
    std::optional<WindowSize> windowSize;
    // --screenshot FILE [--after S]: a PNG of the window S seconds (of game time) after the level is
    // ready, then exit 0. The picture shows the game without the developer overlays.
    std::optional<std::string> screenshotPath;
    float screenshotAfter = 1.0f;
    // --bench-frames N: once the level is ready, N frames are timed and the median and 99th percentile
    // of their CPU time printed; then exit 0.
    int benchFrames = 0;
    // Screenshot and benchmark runs give up when the level is not ready after this much game time.
    float readyTimeout = 60.0f;
};

// What the window drives. `start` runs once the window and its services exist and before the first
// frame; `step` is one engine frame of dt seconds.
struct DesktopGame {
    engine::Runtime* runtime = nullptr;
    std::function<void()> start;
    std::function<void(float dt)> step;
    std::function<void()> quit;
};

// Runs the window until it is closed (or the screenshot or benchmark is done). Exit status: 0 done,
// 1 the window or its renderer could not start, or the level never became ready; 2 no display (one
// line on standard error says how to play headless).
int RunWindow(DesktopGame game, const DesktopOptions& options);

}  // namespace frontend
