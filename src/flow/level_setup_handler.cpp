/*
 * Starts the level along with its scene: Inject stores the game manager, and Start calls
 * SetupStartLevel on it, or only logs a warning without one.
 */
#include "flow/level_setup_handler.h"

#include "flow/game_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"

namespace Marlune::Managers {

void LevelSetupHandler::Inject(engine::Container& container) {
    gameManager = container.Resolve<::Managers::GameManager>();
}

void LevelSetupHandler::Start() {
    if (gameManager)
        gameManager->SetupStartLevel();
    else
        engine::Log::Warning("LevelSetupHandler: no game manager is bound; the level is not started");
}

}  // namespace Marlune::Managers
