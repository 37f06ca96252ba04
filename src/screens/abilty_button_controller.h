// The ability button controller (AbiltyButtonController, spelled so in the code): an ability button
// of the game panel. A press raises
// GameEvents::ActivateAbiltyEvent with the button's ability; the game scene's AbilityController listens,
// carries the ability out and shows one of the four information objects (locked until a level, free,
// with its coin price, with an advert) as the button's state changes.
#pragma once

#include "core/abilty_state.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class SceneObject;
}

namespace Corvane::UIViewManager {

class AbiltyButtonController : public engine::Behaviour, public Core::AbiltyButtonControllerTypes {
  public:
    AbiltyState abilityID = AbiltyState::Retake;
    engine::Ref<engine::SceneObject> lockedInfo;
    engine::Ref<engine::SceneObject> withCoinInfo;
    engine::Ref<engine::SceneObject> freeInfo;
    engine::Ref<engine::SceneObject> withAdInfo;

    // Bound to the button's click event by the scene.
    void OnClick();
};

}  // namespace Corvane::UIViewManager
