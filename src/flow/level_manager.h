// The game's level manager: the level list from the configuration, the scenery generation and the
// editor aids on top of the progression logic. Created on the persistent managers' object, which it
// marks to survive scene loads.
#pragma once

#include <memory>

#include "content/game_level_data.h"
#include "flow/level_generator.h"
#include "flow/level_manager_base.h"

namespace Managers {
class GameManager;
}

namespace Marlune::Managers {

class LevelManager : public LevelManagerBase {
  public:
    ::Managers::GameManager* gameManager = nullptr;  // injected; the level manager itself never uses it
    bool editMode = false;                           // for editor use; nothing reads it
    // The level being played; set by every load. An editor can set it to pick the level for
    // LoadLevelForEdit.
    std::shared_ptr<Corvane::SO::GameLevelData> currentGameLevelData;
    engine::Ref<Marlune::Managers::LevelGenerator> levelGenerator;  // authored

    Marlune::Managers::LevelGenerator* LevelGenerator() const { return levelGenerator.get(); }
    std::shared_ptr<Corvane::SO::GameLevelData> GetCurrentGameLevelData() const {
        return currentGameLevelData;
    }

    void Inject(engine::Container& container) override;
    void Awake() override;

    void SetMaxLevelCount() override;

    // Editor aids: build the scenery of currentGameLevelData without touching the progression, and
    // clear it again. The game never calls them.
    void LoadLevelForEdit();
    void ClearTestLevel();

  protected:
    void LoadLevel() override;
};

}  // namespace Marlune::Managers
