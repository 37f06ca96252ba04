#include "screens/abilty_button_controller.h"

#include "core/game_events.h"

namespace Corvane::UIViewManager {

void AbiltyButtonController::OnClick() { Core::GameEvents::ActivateAbiltyEvent.Invoke(abilityID); }

}  // namespace Corvane::UIViewManager
