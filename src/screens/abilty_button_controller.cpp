#include "screens/abilty_button_controller.h"

#include "core/game_events.h"
#include "flow/game_manager.h"
#include "platform/runtime.h"

namespace Corvane::UIViewManager {

void AbiltyButtonController::OnClick() {
    // Between a press of next level or retry and the new level, and during a pause, the press is lost.
    if (auto* game = ::Managers::GameManager::I(); game && game->IsLevelChanging()) return;
    if (engine::Time::paused()) return;
    Core::GameEvents::ActivateAbiltyEvent.Invoke(abilityID);
}

}  // namespace Corvane::UIViewManager
