// A small world for the level flow, on a fresh engine and game state: a runtime with a memory save store and
// recording services, a container with a level list of named levels, the remote options object and the level
// manager (with its generator and level parent), built the way the managers scene builds them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/level_config.h"
#include "content/remote_options.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/remote_config_data.h"
#include "flow/ui_hooks.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/fresh_game.h"

namespace flow_test {

struct WorldOptions {
    int levelCount = 10;
    int levelNoToLoopFrom = 2;
    bool useRemoteLevelConfig = false;
    // Authored remote level options (the remote side can still replace them).
    std::vector<Corvane::RemoteConfig::RemoteLevelConfig> switchedOff{};
    int remoteLevelToLoopFrom = 2;
    // Saved progress before the manager is created; negative: not saved.
    int playedLevelCount = -1;
    int currentLevel = -1;
    std::vector<int> missingLevels{};  // list positions left empty (a level asset that failed to load)
    bool withGameManager = false;
};

// Quiet stderr while the world lives; tests read the log through a LogCapture.
class FlowWorld : private test_support::FreshGame {
  public:
    explicit FlowWorld(WorldOptions options = {}) : options_(std::move(options)) {
        engine::Log::SetStderrEnabled(false);
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
        if (options_.playedLevelCount >= 0) store->SetInt("playedLevelCount", options_.playedLevelCount);
        if (options_.currentLevel >= 0) store->SetInt("currentLevel", options_.currentLevel);

        levels = std::make_shared<Corvane::SO::LevelConfig>();
        levels->levelNoToLoopFrom = options_.levelNoToLoopFrom;
        for (int i = 0; i < options_.levelCount; ++i) {
            auto level = std::make_shared<Corvane::SO::GameLevelData>();
            level->name = "level " + std::to_string(i + 1);
            bool missing = false;
            for (int m : options_.missingLevels) missing = missing || m == i;
            levels->LevelSOList.push_back(missing ? nullptr : level);
        }
        container.Bind<Corvane::SO::LevelConfig>(levels);
        container.Bind<Marlune::Config::CorvaneConfig>(corvaneConfig);
        container.Bind<Marlune::Managers::UiHooks>(&hooks);
        runtime.SetContainer(&container);
    }

    // Creates the remote options object and the managers; the level manager is created at once unless
    // a game manager is asked for (then it waits, inactive, for the game manager to start).
    void Build() {
        engine::ConstructionScope scope;
        engine::SceneObject* remoteObject = engine::CreateObject("RemoteConfigData");
        remote = remoteObject->AddComponent<Corvane::RemoteConfig::RemoteConfigData>();
        remote->levelConfig.key = "levelConfig";
        remote->levelConfig.value.levelConfigs = options_.switchedOff;
        remote->levelConfig.value.levelToLoopFrom = options_.remoteLevelToLoopFrom;
        remote->settingsOptions.key = "settingsOptions";
        remote->interstitialOptions.key = "interstitialOptions";
        remote->popupOptions.key = "popupOptions";
        container.Bind<Corvane::RemoteConfig::RemoteConfigData>(remote);

        if (options_.withGameManager) {
            engine::SceneObject* gm = engine::CreateObject("GameManager");
            gameManager = gm->AddComponent<Managers::GameManager>();
            container.Bind<Managers::GameManager>(gameManager);
        }
        engine::SceneObject* lm = engine::CreateObject("LevelManager");
        if (options_.withGameManager) lm->SetActive(false);
        levelParent = engine::CreateObject("LevelParent", &lm->transform());
        generator = lm->AddComponent<Marlune::Managers::LevelGenerator>();
        generator->levelParent = &levelParent->transform();
        levelManager = lm->AddComponent<Marlune::Managers::LevelManager>();
        levelManager->levelGenerator = generator;
        levelManager->useRemoteLevelConfig = options_.useRemoteLevelConfig;
        container.Bind<Marlune::Managers::LevelManager>(levelManager);
        loadedId = levelManager->OnLevelLoaded.AddListener([this] { ++levelsLoaded; });
    }

    // The level list index of the level being played (the one loaded last).
    int PlayedIndex() const { return levelManager->prevLoadedLevelIndex; }
    int ShownNumber() const { return levelManager->levelCounter + 1; }
    int Saved(const std::string& key) { return store->GetInt(key, -1); }

    std::shared_ptr<engine::MemorySaveStore> store;
    std::shared_ptr<Corvane::SO::LevelConfig> levels;
    std::shared_ptr<Marlune::Config::CorvaneConfig> corvaneConfig =
        std::make_shared<Marlune::Config::CorvaneConfig>();
    Marlune::Managers::UiHooks hooks;
    // The container outlives the runtime: components keep pointers to what it holds until they go.
    engine::Container container;
    engine::Runtime runtime;
    Corvane::RemoteConfig::RemoteConfigData* remote = nullptr;
    Managers::GameManager* gameManager = nullptr;
    Marlune::Managers::LevelManager* levelManager = nullptr;
    Marlune::Managers::LevelGenerator* generator = nullptr;
    engine::SceneObject* levelParent = nullptr;
    int levelsLoaded = 0;
    int loadedId = 0;

  private:
    WorldOptions options_;
};

}  // namespace flow_test
