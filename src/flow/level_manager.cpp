#include "flow/level_manager.h"

#include <string>

#include "flow/game_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace Marlune::Managers {

void LevelManager::Inject(engine::Container& container) {
    LevelManagerBase::Inject(container);
    gameManager = container.TryResolve<::Managers::GameManager>();
}

void LevelManager::Awake() {
    // The generator belongs on the manager's own object.
    if (!levelGenerator) levelGenerator = GetComponent<Marlune::Managers::LevelGenerator>();
    if (!levelGenerator) levelGenerator = gameObject().AddComponent<Marlune::Managers::LevelGenerator>();
    Reset();
    LoadValues();
    SetMaxLevelCount();
    engine::DontDestroyOnLoad(gameObject());
}

void LevelManager::SetMaxLevelCount() {
    maxLevelCount = corvaneLevelConfig ? static_cast<int>(corvaneLevelConfig->LevelSOList.size()) : 0;
    OnMaxLevelCountSet();
}

void LevelManager::LoadLevel() {
    LevelManagerBase::LoadLevel();

    int i = CalculatedCurrentLevel();
    currentGameLevelData = nullptr;
    if (!corvaneLevelConfig || corvaneLevelConfig->LevelSOList.empty()) {
        engine::Log::Warning("LEVEL SO LIST IS NULL OR EMPTY");
    } else if (i >= 0 && i < static_cast<int>(corvaneLevelConfig->LevelSOList.size())) {
        currentGameLevelData = corvaneLevelConfig->LevelSOList[static_cast<size_t>(i)];
        if (!currentGameLevelData) engine::Log::Warning("THERE IS NO LEVEL => " + std::to_string(i));
    } else {
        engine::Log::Warning("THERE IS NO LEVEL => " + std::to_string(i) + " IN LEVEL SO LIST");
    }

    // Without a level there is no scenery to build: the board and the enemies stay as they were.
    if (!currentGameLevelData) return;
    if (auto* generator = levelGenerator.get())
        generator->GenerateLevel(*currentGameLevelData);
    else
        engine::Log::Warning("LevelManager: no level generator; the level's scenery is not built");
    if (OnLevelLoaded.HasSubscribers()) OnLevelLoaded.Invoke();
}

void LevelManager::LoadLevelForEdit() {
    if (!currentGameLevelData) {
        engine::Log::Warning("There is no level on inspector ! Level couldn't be loaded.");
        return;
    }
    if (auto* generator = levelGenerator.get()) generator->GenerateLevel(*currentGameLevelData);
}

void LevelManager::ClearTestLevel() {
    if (auto* generator = levelGenerator.get()) generator->ClearPreviousLevelObjects();
}

}  // namespace Marlune::Managers
