// UIManager: the screen state (Init, Playing, Won, Lost). On every change of state it tells the view
// manager which view classes to show and which to hide; it also writes the in-game level label.
// Reached as UIManager::I().
#pragma once

#include <string_view>

#include "core/manager_base.h"
#include "platform/ref.h"

namespace engine {
class Text;
}
namespace Marlune::Managers {
class LevelManager;
}
namespace Corvane::UIViewManager {
class VisibilityOptions;
}

namespace Managers {

enum class UIState : int { Init = 0, Playing = 1, Won = 2, Lost = 3 };

class UIManager : public Corvane::Core::ManagerBase<UIManager, UIState> {
  public:
    static constexpr std::string_view kTypeName = "Managers.UIManager";

    engine::Ref<Marlune::Managers::LevelManager> levelManager;  // injected
    UIState currentState = UIState::Init;                       // the state whose visibility was applied last
    UIState previousState = UIState::Init;
    engine::Ref<engine::Text> levelNumberText;  // authored

    void Inject(engine::Container& container) override;
    // Subscribes the state handler.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The label shows the number of the level being played: levelCounter + 1.
    void SetLevelNumberFromLevelData();
    void SetLevelNumberText(int levelNumber);

    // What each state shows and hides (Playing looks like Init).
    static Corvane::UIViewManager::VisibilityOptions OptionsFor(UIState state);

  private:
    void OnUIStateChanged();

    int stateChangeListener_ = 0;
};

}  // namespace Managers
