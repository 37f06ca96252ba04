// The game in a browser page: SDL2 on a WebGL 2 (OpenGL ES 3.0) canvas that fills the viewport at the
// device's pixel ratio and follows rotation and resizing, the desktop's scene and interface renderer
// and its shaders, touch as the engine's one pointer, sound from the first touch on, and Dear ImGui
// for the developer panel (a three-finger tap or F1) and the console (a four-finger tap or F2). The
// browser drives the frames: RunPage sets the page's frame callback up and returns.
#pragma once

#include <filesystem>
#include <functional>

#include "frontend/sdl/desktop.h"
#include "platform/math.h"

namespace frontend {

struct PageOptions : FrontEndOptions {
    // While `timingFrames` holds, each frame waits for its drawing to finish and reports the time its
    // work took (events, game, drawing), in milliseconds.
    std::function<bool()> timingFrames;
    std::function<void(double ms)> onFrameTime;
};

// Opens the canvas and starts the game; 0 when the page is running, 1 when WebGL 2 or the renderer
// could not start (one line on the console says why).
int RunPage(DesktopGame game, const PageOptions& options);

// Device pixels per CSS pixel of the canvas (engine screen pixels are device pixels).
float PagePixelRatio();

}  // namespace frontend
