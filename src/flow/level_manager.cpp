/*
 * Turns the progression's current index into a built level. Awake prepares the generator, the
 * saved counters and the index lists; LoadLevel then takes the indexed entry, passes over entries
 * that are null, saves the position reached, has the generator build the scenery and raises
 * OnLevelLoaded. The edit functions use the same generator but leave counters, save and event
 * alone.
 */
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
    // Null entries count too, which keeps list indices and level numbers aligned.
    // OnMaxLevelCountSet may then lower the count for switched-off levels.
    maxLevelCount = corvaneLevelConfig ? static_cast<int>(corvaneLevelConfig->LevelSOList.size()) : 0;
    OnMaxLevelCountSet();
}

void LevelManager::LoadLevel() {
    LevelManagerBase::LoadLevel();

    // Cleared first so that a failed load leaves null, which the check after the loop relies on,
    // rather than the previous level.
    currentGameLevelData = nullptr;
    if (!corvaneLevelConfig || corvaneLevelConfig->LevelSOList.empty()) {
        engine::Log::Warning("LEVEL SO LIST IS NULL OR EMPTY");
        return;
    }
    const auto& list = corvaneLevelConfig->LevelSOList;
    // A level file that failed to load is passed over to the next loadable level, and the progress
    // saved there, so that no later launch lands on it again. Without any loadable level the progress
    // stays where it was.
    const int savedCounter = levelCounter, savedPosition = currentLevelIndex;
    // Enough tries for the rest of the first pass and a full turn of the loop: with 3 levels that
    // is 7 tries, against at most 3 steps in each list.
    const size_t attempts = 2 * list.size() + 1;
    // LoadCurrentLevel has already computed this index. Asking again gives the same one, because
    // the base LoadLevel has just saved the position and the counter has not moved.
    int i = CalculatedCurrentLevel();
    for (size_t attempt = 0; attempt < attempts && i >= 0; ++attempt) {
        if (i >= static_cast<int>(list.size())) {
            engine::Log::Warning("THERE IS NO LEVEL => " + std::to_string(i) + " IN LEVEL SO LIST");
            break;
        }
        currentGameLevelData = list[static_cast<size_t>(i)];
        if (currentGameLevelData) break;
        engine::Log::Warning("THERE IS NO LEVEL => " + std::to_string(i));
        const auto& paths = corvaneLevelConfig->levelPaths;
        const std::string file = static_cast<size_t>(i) < paths.size() && !paths[static_cast<size_t>(i)].empty()
                                     ? paths[static_cast<size_t>(i)]
                                     : "level " + std::to_string(i + 1) + " of the level list";
        engine::Log::Warning(file + ": the level could not be loaded; play skips to the next level");
        SetNextLevel();
        i = CalculatedCurrentLevel();
    }
    if (!currentGameLevelData) {
        engine::Log::Warning("LevelManager: no level of the level list can be loaded; no level is built");
        // Each skip has already written its moved counters to the save, so restoring the members
        // is not enough; they must be saved again.
        levelCounter = savedCounter;
        currentLevelIndex = savedPosition;
        SaveValues();
        return;
    }
    // Skipping may have moved past the index LoadCurrentLevel remembered. If index 2 is null and 3
    // loads, 3 must be stored, or the next load would not recognise it as a repeat and advance.
    prevLoadedLevelIndex = i;
    SaveValues();

    if (auto* generator = levelGenerator.get())
        generator->GenerateLevel(*currentGameLevelData);
    else
        engine::Log::Warning("LevelManager: no level generator; the level's scenery is not built");
    levelBuilt_ = true;
    // Raised last, so listeners find the level data set, the generator already run and
    // LevelBuilt() true.
    if (OnLevelLoaded.HasListeners()) OnLevelLoaded.Invoke();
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
