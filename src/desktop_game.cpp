#include "desktop_game.h"

#include "app/game_host.h"
#include "platform/runtime.h"

namespace frontend {

int RunDesktop(app::GameHost& host, const DesktopOptions& options) {
    DesktopGame game;
    game.runtime = &host.runtime();
    // Starting is idempotent: a host started by the caller keeps its scenes and services.
    game.start = [&host] { host.Start(); };
    game.step = [&host](float dt) { host.Step(dt); };
    game.quit = [&host] { host.Quit(); };
    return RunWindow(std::move(game), options);
}

}  // namespace frontend
