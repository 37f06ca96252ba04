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
#include "matchbar/ability_controller.h"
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

namespace ability_test {

using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::TileSoldier;
using Marlune::MatchArea::AbilityController;
using Marlune::MatchArea::AbilityOutcome;
using Marlune::MatchArea::AbiltyState;
using Marlune::MatchArea::MatchItem;
using Marlune::MatchArea::MatchManager;

// One simulated frame at 60 steps per second; Tap and Advance both use it, so waits in tests are
// really counts of these steps.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEnemyHealth = 90;
// The constructor seeds this key, the gold currency saves under it and SavedGold reads it, so all
// three must keep using the same constant.
inline const std::string kGoldKey = "TestGold";

// Rows from the exit row (first line) down to row 0 (last line): '.' empty, '#' blocked, '0'..'5' a
// soldier of that colour (value "+2"), '^' a spawner feeding the tile above it with `queues[{x, y}]`.
inline std::shared_ptr<Corvane::SO::GameLevelData> Board(
    const std::vector<std::string>& rows,
    const std::map<std::pair<int, int>, std::vector<int>>& queues = {}) {
    using Corvane::SO::ItemData;
    using Corvane::SO::ItemType;
    // Shared by board cells and spawner queues, so a queued soldier has the same fields as one
    // drawn on the board.
    auto soldier = [](int colour) {
        ItemData d;
        d.close = false;
        d.itemType = ItemType::Soldier;
        d.soldierData.materialIndex = colour;
        d.soldierData.value = "+2";
        return d;
    };
    auto level = std::make_shared<Corvane::SO::GameLevelData>();
    level->name = "ability test board";
    const int h = static_cast<int>(rows.size());
    level->LevelSoldierDataColumn.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Text runs top down while y runs bottom up, so the index is flipped. With three rows, y =
        // 0 reads rows[2], the last line, and y = 2 reads rows[0], the exit row.
        const std::string& line = rows[static_cast<size_t>(h - 1 - y)];
        auto& cells = level->LevelSoldierDataColumn[static_cast<size_t>(y)].LevelSoldierDataRowList;
        for (int x = 0; x < static_cast<int>(line.size()); ++x) {
            const char c = line[static_cast<size_t>(x)];
            // A default ItemData stands for a blocked cell, so '#' needs no branch of its own
            // beyond being accepted as known.
            ItemData d;  // blocked
            if (c == '.') {
                d.close = false;
                d.itemType = ItemType::Empty;
                d.soldierData.materialIndex = -1;
            } else if (c >= '0' && c <= '5') {
                // The digit's offset from '0' becomes the material index: '3' gives 3, which must
                // match an entry in the colour settings built by AbilityWorld.
                d = soldier(c - '0');
            } else if (c == '^') {
                d.close = false;
                d.itemType = ItemType::SoldierSpawner;
                d.soldierData.materialIndex = -1;
                Corvane::SO::SoldierSpawnerData data;
                data.Direction = Corvane::SO::SoldierSpawnerDirection::Up;
                // Keys use board coordinates, not text order: a '^' at the start of the last line
                // is {0, 0}. A spawner with no entry gets an empty queue, and a key that matches
                // no '^' is ignored without a failure.
                auto it = queues.find({x, y});
                if (it != queues.end())
                    for (int q : it->second) data.SpawnitemDataList.push_back(soldier(q));
                d.soldierSpawnerData = data;
            } else if (c != '#') {
                // This records a test failure without stopping the loop; the cell is still added
                // as blocked, so later cells keep their x.
                ADD_FAILURE() << "unknown cell '" << c << "'";
            }
            // One entry per character, so x equals the position in the string. Short lines are not
            // padded and give a shorter row.
            cells.push_back({d});
        }
    }
    Corvane::SO::EnemyDataColumn enemies;
    enemies.EnemyDataRowList.push_back({{kEnemyHealth}});
    level->EnemyDataColumnList.push_back(enemies);
    return level;
}

// Holds a whole composed game for one test. The container keeps a pointer to the sounds member and
// two listeners capture this, so an instance must stay at one address. Construction also resets
// process-wide registries, the current save store and the SDK recorders, so use one world at a
// time.
class AbilityWorld {
  public:
    explicit AbilityWorld(int levelNumber = 10, float gold = 0.0f) {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        Corvane::Core::StartupHooks::RunAll();
        // Templates and materials are process-wide, so those from an earlier world are dropped
        // before the Register and Load calls below fill them again.
        engine::PrefabRegistry::Clear();
        engine::MaterialLibrary::Clear();
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
        engine::Sdk::ResetToRecording();
        engine::Audio::SetOutput(nullptr);

        auto colours = std::make_shared<Corvane::SO::SoldierMaterialSettings>();
        // Six entries, indices 0 to 5, cover exactly the digits Board accepts. Only red varies,
        // from 0.0 to 0.5, so each colour is distinct.
        for (int i = 0; i < 6; ++i) {
            engine::Material m;
            m.name = "TestColour" + std::to_string(i);
            m.color = engine::Rgba(0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.0f);
            m.floats["_OutlineWidth"] = 0.0f;
            colours->SoldierMaterialDatas.push_back({i, std::make_shared<engine::Material>(m)});
        }
        assets.soldierMaterialSettings = colours;
        app::RegisterBoardTemplates(assets);
        app::RegisterBattleTemplates(assets);
        app::RegisterMatchBarTemplates(assets);
        app::LoadBoardAssets(assets, COUNTERMARCH_SOURCE_ASSETS);
        app::LoadBattleAssets(assets, COUNTERMARCH_SOURCE_ASSETS);
        app::LoadMatchBarAssets(assets, COUNTERMARCH_SOURCE_ASSETS);

        engine::SceneObject* managers = engine::CreateObject("Managers");
        gameManager = managers->AddComponent<Managers::GameManager>();
        gameManager->State = Managers::GameState::Playıng;
        levelManager = managers->AddComponent<Marlune::Managers::LevelManager>();
        // The counter is one less than the level number the test asks for: the default 10 is
        // stored as 9.
        levelManager->levelCounter = levelNumber - 1;
        gameManager->levelManager = levelManager;
        container.Bind<Marlune::Managers::LevelManager>(levelManager);
        sounds.allSounds.push_back(
            {"Click", 1.0f, "None", std::string(COUNTERMARCH_SOURCE_ASSETS) + "/sounds/click.wav"});
        container.Bind<Marlune::Config::SoundConfig>(&sounds);
        rt.SetContainer(&container);

        // The balance goes into the store before the currency manager is created, so the starting
        // gold is already there under the currency's save key.
        store->SetFloat(kGoldKey, gold);
        goldAsset = std::make_shared<CurrencySystem::CurrencySO>();
        goldAsset->CurrencyType = CurrencySystem::CurrencyType::Soft;
        goldAsset->SoftCurrencyType = CurrencySystem::SoftCurrencyType::Gold;
        goldAsset->UniqueSaveKey = kGoldKey;

        camera = engine::CreateObject("Main Camera");
        camera->setTag("MainCamera");
        camera->AddComponent<engine::Camera>();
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
        // These lookups come after composing, since the objects they find are created there.
        grid = GridManager::I();
        bar = engine::FindObjectOfType<MatchManager>();
        abilities = engine::FindObjectOfType<AbilityController>();
        checker = GameMechanic::EnoughSoldierChecker::I();
        outcomeListener = abilities->OnAbilityResolved.AddListener(
            [this](const AbilityOutcome& o) { outcomes.push_back(o); });
        // This event is static and outlives the world, so the returned id is kept for the
        // destructor to remove the listener.
        failedListener =
            Corvane::Core::GameEvents::GameFailedEvent.AddListener([this] { ++gameFailedEvents; });
    }

    // Runs before any member is destroyed. Without the removal, a later failure event would call
    // into a dead object; the runtime's container pointer is cleared because container is
    // destroyed before rt.
    ~AbilityWorld() {
        Corvane::Core::GameEvents::GameFailedEvent.RemoveListener(failedListener);
        rt.SetContainer(nullptr);
        engine::Sdk::ResetToRecording();
    }

    // A level load as the level manager raises it: board, items, path check, then the enemy grid.
    void Load(std::shared_ptr<Corvane::SO::GameLevelData> level) {
        // The data must be in place before the event is raised, since the event passes no level
        // itself. The 0.05 seconds that follow are about three frames.
        levelManager->currentGameLevelData = std::move(level);
        levelManager->OnLevelLoaded.Invoke();
        Advance(0.05f);
    }

    GridTile* Tile(int x, int y) const { return grid->GetGridTile(x, y); }
    TileSoldier* SoldierAt(int x, int y) const {
        GridTile* t = Tile(x, y);
        // Gives null for a missing tile, an empty tile or an item without a TileSoldier; Item
        // passes that null on, so the two can be chained.
        return t && t->tileItem ? t->tileItem->GetComponent<TileSoldier>() : nullptr;
    }
    static MatchItem* Item(TileSoldier* s) { return s ? s->GetComponent<MatchItem>() : nullptr; }

    // The player's tap on a tile, then one frame.
    void Tap(int x, int y) {
        // The tile is not checked for null, so the coordinates must lie on the loaded board.
        Tile(x, y)->OnMouseDown();
        rt.Step(kFrame);
    }
    // Taps, each followed by time to walk off the exit row and settle in the bar.
    void TapAndSettle(const std::vector<std::pair<int, int>>& cells) {
        for (auto [x, y] : cells) {
            Tap(x, y);
            // About 27 frames, on top of the one Tap has already stepped.
            Advance(0.45f);
        }
    }

    // Expects the outcome during the Invoke itself, as no frame is stepped. If none arrives the
    // check fails but the test goes on, and the returned value is an earlier outcome, or a default
    // one if there has been none.
    AbilityOutcome Press(AbiltyState id) {
        const size_t before = outcomes.size();
        Corvane::Core::GameEvents::ActivateAbiltyEvent.Invoke(id);
        EXPECT_EQ(outcomes.size(), before + 1) << "one outcome per press";
        return outcomes.empty() ? AbilityOutcome{} : outcomes.back();
    }

    // One entry per holder point, in bar order, so the position in the result is the slot index.
    std::vector<int> BarColours() const {
        std::vector<int> out;
        for (auto& slot : bar->matchHolderPoints) out.push_back(slot->GetItemPrefabIndex());
        return out;
    }

    float Gold() const { return wallets->GetAmount(goldAsset.get()); }
    // Reads the store rather than the live wallet, so a test can tell a spent balance from a saved
    // one. A result of -1 means the key is absent.
    float SavedGold() const { return store->GetFloat(kGoldKey, -1.0f); }

    void Advance(float seconds) { rt.Advance(seconds, kFrame); }

    // Declared first so that it is built before the other members and destroyed after them.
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
    // Grows over the whole life of the world; Load does not clear it, nor does it reset
    // gameFailedEvents.
    std::vector<AbilityOutcome> outcomes;
    int outcomeListener = 0;
    int failedListener = 0;
    int gameFailedEvents = 0;
};

}  // namespace ability_test
