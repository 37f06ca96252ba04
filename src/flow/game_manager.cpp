/*
 * Holds the state of the game and moves it from level start to win or loss and, after a loss, back
 * into play. SetupStartLevel loads the level, and LevelCompleted or LevelFailed ends it, whichever
 * comes first, because both ignore a finished game. Results go to analytics and to the optional UI
 * hooks. The stored loss reason also decides whether ContinueLevel is allowed.
 */
#include "flow/game_manager.h"

#include "core/save_manager.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/sdk/sdk.h"

namespace Managers {

const char* LossReasonText(LossReason reason) {
    switch (reason) {
        case LossReason::BarFull:
            return "The bar is full";
        case LossReason::NoSoldiersLeft:
            return "No soldiers left";
        case LossReason::None:
            break;
    }
    // Reached for None and for values outside the enum, so callers get an empty text and never a
    // null pointer.
    return "";
}

void GameManager::Inject(engine::Container& container) {
    levelManager = container.Resolve<Marlune::Managers::LevelManager>();
    corvaneConfig = container.Resolve<Marlune::Config::CorvaneConfig>();
    uiHooks_ = container.TryResolve<Marlune::Managers::UiHooks>();
}

// Falls back to a default record, so Awake and Start can read settings even when none was
// injected.
const Marlune::Config::CorvaneConfig& GameManager::Config() const {
    return corvaneConfig ? *corvaneConfig : defaultConfig_;
}

void GameManager::Awake() {
    SetState(GameState::Init);
    engine::DontDestroyOnLoad(gameObject());
    if (Config().debugConsoleEnabled) engine::Sdk::DebugConsole().Initialize();
}

void GameManager::Start() {
    // Both the hooks object and the single callback may be absent, hence the double test here and
    // at the other hooks.
    if (uiHooks_ && uiHooks_->FindFpsDisplay) {
        if (engine::Behaviour* fps = uiHooks_->FindFpsDisplay(gameObject()))
            fps->setEnabled(Config().fpsDisplayEnabled);
    }
    if (levelManager)
        levelManager->gameObject().SetActive(true);
    else
        engine::Log::Warning("GameManager: no level manager is bound; no level can be played");
    engine::Screen::setOrientation(static_cast<engine::ScreenOrientation>(Config().screenOrientation));
}

// Acts as a gate against two level changes at once: the first caller gets true, later ones false
// until SetupStartLevel opens it again.
bool GameManager::BeginLevelChange() {
    if (levelChanging_) return false;
    levelChanging_ = true;
    return true;
}

void GameManager::SetupStartLevel() {
    SetState(GameState::Playıng);
    // Cleared before the checks below, so a start that finds no level manager or builds no level
    // does not block later changes.
    levelChanging_ = false;
    lossReason_ = LossReason::None;
    if (!engine::WarnUnless(levelManager, "GameManager: no level manager is bound; no level can be played"))
        return;
    levelManager->LoadCurrentLevel();
    // A start is reported only for a level that was built.
    if (!levelManager->LevelBuilt()) {
        engine::Log::Warning("GameManager: no level was built; no level start is reported");
        return;
    }
    // The counter starts at zero while reports count from one, so a counter of 4 is reported as
    // level 5.
    engine::Sdk::Analytics().LevelStarted(levelManager->levelCounter + 1);
    if (uiHooks_ && uiHooks_->OnLevelStarted) uiHooks_->OnLevelStarted(levelManager->levelCounter + 1);
}

void GameManager::LevelCompleted() {
    if (State == GameState::Finished) return;
    // The counters and the reward the win panel pays are one result: saved together or not at all.
    auto result = Corvane::SaveManager::Batch();
    // The number is taken before SetNextLevel, so the report names the level just won even if that
    // call moves the counter.
    int levelNumber = levelManager ? levelManager->levelCounter + 1 : 0;
    engine::Sdk::Analytics().LevelCompleted(levelNumber);
    if (levelManager) levelManager->SetNextLevel();
    SetState(GameState::Finished);
    // The hook runs while the batch is still open, so what it saves belongs to the same result.
    if (uiHooks_ && uiHooks_->OnLevelWon) uiHooks_->OnLevelWon();
}

void GameManager::LevelFailed(LossReason reason) {
    if (State == GameState::Finished) return;
    // Stored before the state change and the hook, so code run by either can already read the
    // reason.
    lossReason_ = reason;
    SetState(GameState::Finished);
    if (uiHooks_ && uiHooks_->OnLevelLost) uiHooks_->OnLevelLost();
    engine::Sdk::Analytics().LevelFailed(levelManager ? levelManager->levelCounter + 1 : 0);
}

void GameManager::Reset() { SetState(GameState::Init); }

// Only a lost level can be continued: a win leaves the reason at None, and a running level change
// also refuses. Clearing the reason makes a second call fail until the next loss.
bool GameManager::ContinueLevel() {
    if (State != GameState::Finished || lossReason_ == LossReason::None || levelChanging_) return false;
    lossReason_ = LossReason::None;
    SetState(GameState::Playıng);
    if (uiHooks_ && uiHooks_->OnLevelContinued) uiHooks_->OnLevelContinued();
    return true;
}

}  // namespace Managers
