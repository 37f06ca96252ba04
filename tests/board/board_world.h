// A board standing on its own for tests: a runtime with an in-memory save store, the board's templates
// and authored values from assets/, a main camera, a level manager that hands out the level under test,
// a game manager in the playing state, and the board's object composed as the game scene composes it.
// Levels are drawn as text, exit row first (see Board()).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/compose.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "content/game_level_data.h"
#include "content/sound_config.h"
#include "core/startup_hooks.h"
#include "feedback/haptic_manager.h"
#include "feedback/haptic_settings.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/ui_hooks.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/prefab.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/game_world.h"

namespace board_test {

using namespace GameMechanic::Grid;
using Corvane::SO::GameLevelData;
using Corvane::SO::ItemData;
using Corvane::SO::ItemType;
using Corvane::SO::SoldierSpawnerDirection;

constexpr float kFrame = 1.0f / 60.0f;

// The shared cell makers and text boards, under the names these tests use.
inline ItemData Soldier(int colour, const std::string& value = "+1", bool unknown = false) {
    return test_support::SoldierCell(colour, value, unknown);
}
using test_support::BlockedCell;
using test_support::EmptyCell;
inline ItemData Spawner(SoldierSpawnerDirection direction, const std::vector<int>& queueColours) {
    return test_support::SpawnerCell(direction, queueColours);
}

// Rows from the exit row (top line) down to row 0 (last line); see test_support::TextBoard.
inline std::shared_ptr<GameLevelData> Board(
    const std::vector<std::string>& rows,
    const std::map<std::pair<int, int>, std::vector<int>>& queues = {}) {
    return test_support::TextBoard(rows, queues);
}

class BoardWorld : private test_support::FreshGame {
  public:
    BoardWorld() {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        test_support::LoadTemplates(assets, {.board = true});

        // Managers the board reads, made without injection: this world has no configuration.
        engine::SceneObject* managers = engine::CreateObject("Managers");
        gameManager = managers->AddComponent<Managers::GameManager>();
        gameManager->State = Managers::GameState::Playıng;
        levelManager = managers->AddComponent<Marlune::Managers::LevelManager>();
        gameManager->levelManager = levelManager;
        container.Bind<Marlune::Managers::LevelManager>(levelManager);
        // The feedback of a tap: the "Click" sound and haptic.
        sounds.allSounds.push_back(
            {"Click", 1.0f, "None", std::string(COUNTERMARCH_SOURCE_ASSETS) + "/sounds/click.wav"});
        container.Bind<Marlune::Config::SoundConfig>(&sounds);
        rt.SetContainer(&container);
        auto haptics = std::make_shared<Managers::HapticSettings>();
        haptics->hapticData.push_back({"Click", engine::HapticPreset::LightImpact});
        Managers::HapticManager::I()->hapticSettings = haptics;

        camera = test_support::MainCamera();
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        {
            engine::ConstructionScope scope;
            app::GameSceneContext context{rt.activeScene(), container, assets, uiHooks, *camera, *canvas};
            app::ComposeBoard(context);
        }
        grid = GridManager::I();
    }

    ~BoardWorld() { rt.SetContainer(nullptr); }

    // Builds the level as the level manager's OnLevelLoaded does: board, items, path check.
    void Load(std::shared_ptr<GameLevelData> level) {
        levelManager->currentGameLevelData = std::move(level);
        levelManager->OnLevelLoaded.Invoke();
    }

    // Builds the board and its items without the path check that follows a level load.
    void Build(std::shared_ptr<GameLevelData> level) {
        levelManager->currentGameLevelData = level;
        grid->GenerateLevel(level);
    }

    GridTile* Tile(int x, int y) const { return grid->GetGridTile(x, y); }
    TileItem* Item(int x, int y) const {
        GridTile* t = Tile(x, y);
        return t ? t->tileItem.get() : nullptr;
    }

    // A click on the tile through the main camera's ray, then one frame.
    void Tap(int x, int y) {
        GridTile* t = Tile(x, y);
        ASSERT_NE(t, nullptr);
        engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(t->transform().position());
        rt.input().Tap({screen.x, screen.y});
        rt.Step(kFrame);
    }

    void Advance(float seconds) { rt.Advance(seconds, kFrame); }

    // Sounds played and haptics felt so far.
    static size_t SoundCount() {
        return engine::Audio::recorder() ? engine::Audio::recorder()->plays().size() : 0;
    }
    static size_t HapticCount() {
        auto* r = dynamic_cast<engine::RecordingHaptics*>(&engine::Sdk::Haptics());
        return r ? r->calls().size() : 0;
    }

    static float Outline(const TileItem* item) {
        auto* r = item ? item->renderer() : nullptr;
        return r ? r->GetFloat("_OutlineWidth", -1.0f) : -1.0f;
    }

    engine::Runtime rt;
    engine::Container container;
    app::GameAssets assets;
    Marlune::Config::SoundConfig sounds;
    Marlune::Managers::UiHooks uiHooks;
    Managers::GameManager* gameManager = nullptr;
    Marlune::Managers::LevelManager* levelManager = nullptr;
    engine::SceneObject* camera = nullptr;
    GridManager* grid = nullptr;
};

}  // namespace board_test
