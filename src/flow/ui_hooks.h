// What the game manager tells the layers above the level flow: the screens learn that a level started,
// was won or was lost, and the developer tools hand over their frame-time display. The composition root
// fills the slots; an empty slot is simply skipped, so the flow runs without any screens (tests, tools).
#pragma once

#include <functional>

namespace engine {
class Behaviour;
class SceneObject;
}  // namespace engine

namespace Marlune::Managers {

struct UiHooks {
    // After a level was loaded: the level label shows `levelNumber` (levelCounter + 1).
    std::function<void(int levelNumber)> OnLevelStarted;
    // The running level ended; the screens switch to their won or lost state.
    std::function<void()> OnLevelWon;
    std::function<void()> OnLevelLost;
    // A lost level goes on (the continue of a full bar): the screens go back to play.
    std::function<void()> OnLevelContinued;
    // The frame-time display component on the game manager's object, or none.
    std::function<engine::Behaviour*(engine::SceneObject& gameManagerObject)> FindFpsDisplay;
};

}  // namespace Marlune::Managers
