// The composition root's game in the desktop window: the glue between the game host and the window,
// which knows nothing of the game.
#pragma once

#include "frontend/sdl/desktop.h"

namespace app {
class GameHost;
}

namespace frontend {

// The game of a composition root in the window: starts the host (when not started yet), replaces its
// debug console by the window's, and plays from the boot scene.
int RunDesktop(app::GameHost& host, const DesktopOptions& options);

}  // namespace frontend
