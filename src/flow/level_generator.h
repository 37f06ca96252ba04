// Creates and clears a level's scenery under the level parent. Lives on the level manager's object and
// survives scene loads with it.
#pragma once

#include "content/game_level_data.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace Marlune::Managers {

class LevelGenerator : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> levelParent;  // authored

    engine::Transform* LevelParent() const { return levelParent.get(); }

    // Clears the previous scenery, then instantiates the level's scenery template (if it names one)
    // under the level parent.
    void GenerateLevel(const Corvane::SO::GameLevelData& level);
    // Destroys every direct child of the level parent: at the end of the frame while a frame runs,
    // at once outside one (tools working on a stopped game).
    void ClearPreviousLevelObjects();

  private:
    // The level parent, or the generator's own object when none is set.
    engine::Transform& Scenery();
};

}  // namespace Marlune::Managers
