// The game scene's starter: when the scene starts, the game manager starts the current level.
#pragma once

#include "platform/component.h"

namespace Managers {
class GameManager;
}

namespace Marlune::Managers {

class LevelSetupHandler : public engine::Behaviour {
  public:
    ::Managers::GameManager* gameManager = nullptr;  // injected

    void Inject(engine::Container& container) override;
    void Start() override;
};

}  // namespace Marlune::Managers
