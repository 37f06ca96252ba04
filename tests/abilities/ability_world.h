// The board, the battle and the match bar composed as the game scene composes them, with a gold wallet,
// for the abilities' tests: a runtime with an in-memory save store and recording services, the real
// templates and authored values from assets/, a game manager in the playing state and a level manager
// whose level number the test sets. Boards are drawn as text, exit row first; every level has one strong
// enemy so that no fight ends it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/compose.h"
#include "battle/enough_soldier_checker.h"
#include "battle/match_process_controller.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/soldier_spawner.h"
#include "board/tile_soldier.h"
#include "content/game_level_data.h"
#include "content/sound_config.h"
#include "core/game_events.h"
#include "core/startup_hooks.h"
#include "economy/currency_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/ui_hooks.h"
#include "abilities/ability_controller.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/prefab.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/game_world.h"

namespace ability_test {

using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::TileSoldier;
using Marlune::MatchArea::AbilityController;
using Marlune::MatchArea::AbilityOutcome;
using Marlune::MatchArea::AbiltyState;
using Marlune::MatchArea::MatchItem;
using Marlune::MatchArea::MatchManager;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemyHealth = 90;
inline const std::string kGoldKey = "TestGold";

// A text board (see test_support::TextBoard) whose soldiers, delivered ones included, are all "+2", with
// the one strong enemy.
inline std::shared_ptr<Corvane::SO::GameLevelData> Board(
    const std::vector<std::string>& rows,
    const std::map<std::pair<int, int>, std::vector<int>>& queues = {}) {
    auto level = test_support::TextBoard(rows, queues, {.soldier = "+2", .delivered = "+2"});
    Corvane::SO::EnemyDataColumn enemies;
    enemies.EnemyDataRowList.push_back({{kEnemyHealth}});
    level->EnemyDataColumnList.push_back(enemies);
    return level;
}

class AbilityWorld : private test_support::FreshGame {
  public:
    explicit AbilityWorld(int levelNumber = 10, float gold = 0.0f) {
        store = std::make_shared<engine::MemorySaveStore>();
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        engine::SaveStore::SetCurrent(store);
        test_support::LoadTemplates(assets, {.board = true, .battle = true, .matchBar = true});

        engine::SceneObject* managers = engine::CreateObject("Managers");
        gameManager = managers->AddComponent<Managers::GameManager>();
        gameManager->State = Managers::GameState::Playıng;
        levelManager = managers->AddComponent<Marlune::Managers::LevelManager>();
        levelManager->levelCounter = levelNumber - 1;
        gameManager->levelManager = levelManager;
        container.Bind<Marlune::Managers::LevelManager>(levelManager);
        sounds.allSounds.push_back(
            {"Click", 1.0f, "None", std::string(COUNTERMARCH_SOURCE_ASSETS) + "/sounds/click.wav"});
        container.Bind<Marlune::Config::SoundConfig>(&sounds);
        rt.SetContainer(&container);

        store->SetFloat(kGoldKey, gold);
        goldAsset = std::make_shared<CurrencySystem::CurrencySO>();
        goldAsset->CurrencyType = CurrencySystem::CurrencyType::Soft;
        goldAsset->SoftCurrencyType = CurrencySystem::SoftCurrencyType::Gold;
        goldAsset->UniqueSaveKey = kGoldKey;

        camera = test_support::MainCamera();
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        {
            engine::ConstructionScope scope;
            wallets =
                engine::CreateObject("CurrencyManager")->AddComponent<CurrencySystem::CurrencyManager>();
            wallets->CurrencySOList.push_back(goldAsset);
            app::GameSceneContext context{rt.activeScene(), container, assets, uiHooks, *camera, *canvas};
            app::ComposeBoard(context);
            app::ComposeBattle(context);
            app::ComposeMatchBar(context);
        }
        grid = GridManager::I();
        bar = engine::FindObjectOfType<MatchManager>();
        abilities = engine::FindObjectOfType<AbilityController>();
        checker = GameMechanic::EnoughSoldierChecker::I();
        outcomeListener = abilities->OnAbilityResolved.AddListener(
            [this](const AbilityOutcome& o) { outcomes.push_back(o); });
        failedListener =
            Corvane::Core::GameEvents::GameFailedEvent.AddListener([this] { ++gameFailedEvents; });
    }

    ~AbilityWorld() {
        Corvane::Core::GameEvents::GameFailedEvent.RemoveListener(failedListener);
        rt.SetContainer(nullptr);
    }

    // A level load as the level manager raises it: board, items, path check, then the enemy grid.
    void Load(std::shared_ptr<Corvane::SO::GameLevelData> level) {
        levelManager->currentGameLevelData = std::move(level);
        levelManager->OnLevelLoaded.Invoke();
        Advance(0.05f);
    }

    GridTile* Tile(int x, int y) const { return grid->GetGridTile(x, y); }
    TileSoldier* SoldierAt(int x, int y) const {
        GridTile* t = Tile(x, y);
        return t && t->tileItem ? t->tileItem->GetComponent<TileSoldier>() : nullptr;
    }
    static MatchItem* Item(TileSoldier* s) { return s ? s->GetComponent<MatchItem>() : nullptr; }

    // The player's tap on a tile, then one frame.
    void Tap(int x, int y) {
        Tile(x, y)->OnMouseDown();
        rt.Step(kFrame);
    }
    // Taps, each followed by time to walk off the exit row and settle in the bar.
    void TapAndSettle(const std::vector<std::pair<int, int>>& cells) {
        for (auto [x, y] : cells) {
            Tap(x, y);
            Advance(0.45f);
        }
    }

    AbilityOutcome Press(AbiltyState id) {
        const size_t before = outcomes.size();
        Corvane::Core::GameEvents::ActivateAbiltyEvent.Invoke(id);
        EXPECT_EQ(outcomes.size(), before + 1) << "one outcome per press";
        return outcomes.empty() ? AbilityOutcome{} : outcomes.back();
    }

    std::vector<int> BarColours() const {
        std::vector<int> out;
        for (auto& slot : bar->matchHolderPoints) out.push_back(slot->GetItemPrefabIndex());
        return out;
    }

    float Gold() const { return wallets->GetAmount(goldAsset.get()); }
    float SavedGold() const { return store->GetFloat(kGoldKey, -1.0f); }

    void Advance(float seconds) { rt.Advance(seconds, kFrame); }

    engine::Runtime rt;
    engine::Container container;
    app::GameAssets assets;
    Marlune::Config::SoundConfig sounds;
    Marlune::Managers::UiHooks uiHooks;
    std::shared_ptr<engine::MemorySaveStore> store;
    std::shared_ptr<CurrencySystem::CurrencySO> goldAsset;
    CurrencySystem::CurrencyManager* wallets = nullptr;
    Managers::GameManager* gameManager = nullptr;
    Marlune::Managers::LevelManager* levelManager = nullptr;
    engine::SceneObject* camera = nullptr;
    GridManager* grid = nullptr;
    MatchManager* bar = nullptr;
    AbilityController* abilities = nullptr;
    GameMechanic::EnoughSoldierChecker* checker = nullptr;
    std::vector<AbilityOutcome> outcomes;
    int outcomeListener = 0;
    int failedListener = 0;
    int gameFailedEvents = 0;
};

}  // namespace ability_test
