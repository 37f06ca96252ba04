// The top of the game loop: starts the level the progression points to and ends it once, as won or
// lost, telling the progression, the screens and the analytics service. Its state gates the player's
// taps (only while Playıng). Survives scene loads; reached as GameManager::I() and by injection.
#pragma once

#include <string_view>

#include "content/corvane_config.h"
#include "core/manager_base.h"
#include "flow/ui_hooks.h"

namespace Marlune::Managers {
class LevelManager;
}

namespace Managers {

enum class GameState { Init = 0, Playıng = 1, Paused = 2, Finished = 3 };

// Why the last level was lost, as the lost panel tells the player.
enum class LossReason { None, BarFull, NoSoldiersLeft };
const char* LossReasonText(LossReason reason);

class GameManager : public Corvane::Core::ManagerBase<GameManager, GameState> {
  public:
    static constexpr std::string_view kTypeName = "Managers.GameManager";

    Marlune::Managers::LevelManager* levelManager = nullptr;        // injected
    const Marlune::Config::CorvaneConfig* corvaneConfig = nullptr;  // injected

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;

    void SetupStartLevel();
    void LevelCompleted();
    void LevelFailed(LossReason reason = LossReason::NoSoldiersLeft);
    void Reset();
    // The level lost last, and why (None while the level being played has not been lost).
    LossReason lossReason() const { return lossReason_; }
    // After a loss the player paid to go on: the same level is played again from where it stood.
    // False (nothing changes) unless the level was just lost.
    bool ContinueLevel();

    // A level change (next level, retry, restart) asked for by a button: from the first press until
    // SetupStartLevel has the new level ready, further presses are refused, so a level is started, and
    // a win rewarded, once. False when a change is already under way.
    bool BeginLevelChange();
    bool IsLevelChanging() const { return levelChanging_; }

  private:
    const Marlune::Config::CorvaneConfig& Config() const;

    Marlune::Managers::UiHooks* uiHooks_ = nullptr;
    Marlune::Config::CorvaneConfig defaultConfig_;
    bool levelChanging_ = false;
    LossReason lossReason_ = LossReason::None;
};

}  // namespace Managers
