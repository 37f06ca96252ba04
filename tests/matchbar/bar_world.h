// A match bar and battle standing on their own for tests: a runtime with an in-memory save store and
// recording analytics, the real soldier, enemy and merge-model templates with the authored values from
// assets/, a main camera, a level manager that hands out the level under test, a game manager, and the
// battle and the match bar composed as the game scene composes them. Soldiers are made from the soldier
// template and handed to the bar the way the board hands them over at the end of their walk.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/compose.h"
#include "battle/animation_controller.h"
#include "battle/enemy_generator.h"
#include "battle/enemy_manager.h"
#include "battle/enough_soldier_checker.h"
#include "battle/health_controller.h"
#include "battle/match_process_controller.h"
#include "battle/standard_enemy.h"
#include "battle/tile_soldier_attack_controller.h"
#include "battle/tile_soldier_facade.h"
#include "board/tile_soldier.h"
#include "content/game_level_data.h"
#include "core/game_events.h"
#include "core/startup_hooks.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/ui_hooks.h"
#include "matchbar/match_game_manager.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/di/container.h"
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

namespace bar_test {

using GameMechanic::Grid::TileSoldier;
using Marlune::MatchArea::MatchItem;
using Marlune::MatchArea::MatchManager;

constexpr float kFrame = 1.0f / 60.0f;

// The colours of the tests: indices into the world's colour table.
constexpr int A = 0, B = 1, C = 2, D = 3, E = 4, F = 5;

// An enemy grid: lines of enemy values, line 0 first (enemy (x, y) = lines[y][x]).
inline std::shared_ptr<Corvane::SO::GameLevelData> EnemyLevel(const std::vector<std::vector<int>>& lines) {
    auto level = std::make_shared<Corvane::SO::GameLevelData>();
    level->name = "test enemies";
    for (const auto& line : lines) {
        Corvane::SO::EnemyDataColumn column;
        for (int v : line) column.EnemyDataRowList.push_back({{v}});
        level->EnemyDataColumnList.push_back(column);
    }
    return level;
}

class BarWorld : private test_support::FreshGame {
  public:
    BarWorld() {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        analytics = std::make_shared<engine::RecordingAnalytics>();
        engine::Sdk::SetAnalytics(analytics);
        test_support::LoadTemplates(assets, {.board = true, .battle = true, .matchBar = true});

        engine::SceneObject* managers = engine::CreateObject("Managers");
        gameManager = managers->AddComponent<Managers::GameManager>();
        gameManager->State = Managers::GameState::Playıng;
        levelManager = managers->AddComponent<Marlune::Managers::LevelManager>();
        container.Bind<Marlune::Managers::LevelManager>(levelManager);
        rt.SetContainer(&container);

        camera = test_support::MainCamera();
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        {
            engine::ConstructionScope scope;
            app::GameSceneContext context{rt.activeScene(), container, assets, uiHooks, *camera, *canvas};
            app::ComposeBattle(context);
            app::ComposeMatchBar(context);
        }
        bar = engine::FindObjectOfType<MatchManager>();
        checker = GameMechanic::EnoughSoldierChecker::I();
        enemies = GameMechanic::EnemyManager::I();
        generator = engine::FindObjectOfType<GameMechanic::EnemyGenerator>();
        failedListener = Corvane::Core::GameEvents::GameFailedEvent.AddListener([this] {
            ++gameFailedEvents;
            failedEventBeforeLevelFailed = gameManager->State != Managers::GameState::Finished;
        });
        successListener =
            Corvane::Core::GameEvents::GameSuccessEvent.AddListener([this] { ++gameSuccessEvents; });
    }

    ~BarWorld() {
        Corvane::Core::GameEvents::GameFailedEvent.RemoveListener(failedListener);
        Corvane::Core::GameEvents::GameSuccessEvent.RemoveListener(successListener);
        rt.SetContainer(nullptr);
    }

    // A soldier of the given colour and value string, standing at `at`, with its first frame run (the bar
    // item reads its colour when it starts). Counted in the colour counts unless `counted` is false.
    TileSoldier* Soldier(int colour, const std::string& value = "+1", engine::Vec3 at = {0.0f, 0.0f, -3.0f},
                         bool counted = true) {
        engine::SceneObject* object = engine::Instantiate("TileSoldier", at, engine::math::Identity());
        auto* soldier = object->GetComponent<TileSoldier>();
        Corvane::SO::ItemData data;
        data.close = false;
        data.itemType = Corvane::SO::ItemType::Soldier;
        data.soldierData.materialIndex = colour;
        data.soldierData.value = value;
        soldier->ItemId = colour;
        soldier->DontAddEnoughList = !counted;
        soldier->InitItemData(data);
        rt.Step(kFrame);
        return soldier;
    }
    static MatchItem* Item(TileSoldier* s) { return s ? s->GetComponent<MatchItem>() : nullptr; }

    // The end of a soldier's walk: the board hands it to the bar.
    void Arrive(TileSoldier* s) {
        Marlune::MatchArea::MatchGameManager::I()->ProcessSelectedItem(Item(s), false);
    }
    // Arrivals one after the other, each left to settle into its slot.
    void Fill(const std::vector<TileSoldier*>& soldiers) {
        for (auto* s : soldiers) {
            Arrive(s);
            Advance(0.25f);
        }
    }

    // The colour held by each slot, -1 for an empty one.
    std::vector<int> SlotColours() const {
        std::vector<int> out;
        for (auto& slot : bar->matchHolderPoints) out.push_back(slot->GetItemPrefabIndex());
        return out;
    }
    MatchItem* SlotItem(size_t i) const { return bar->matchHolderPoints[i]->GetItem(); }
    engine::Vec3 SlotPosition(size_t i) const {
        return bar->matchHolderPoints[i]->transform().position() + bar->holderPointDiff;
    }

    // Loads a level of enemies as the level manager's OnLevelLoaded does, and waits for the grid.
    void LoadEnemies(const std::vector<std::vector<int>>& lines) {
        levelManager->currentGameLevelData = EnemyLevel(lines);
        levelManager->OnLevelLoaded.Invoke();
        Advance(0.05f);
    }
    GameMechanic::StandardEnemy* Enemy(int x, int y) const { return generator->EnemyArray().At(x, y); }
    static std::string Label(const GameMechanic::EnemyBase* e) {
        return e && e->valueText ? e->valueText->text : "?";
    }
    static std::string Label(const TileSoldier* s) { return s && s->valueText ? s->valueText->text : "?"; }

    // A merged soldier ready to fight: its health set, as the end of a merge sets it.
    TileSoldier* Fighter(int health, engine::Vec3 at = {0.0f, 0.0f, 8.0f}) {
        TileSoldier* s = Soldier(A, "+1", at, false);
        s->SetValue(health);
        Facade(s)->GetHealthController()->health = health;
        return s;
    }
    static GameMechanic::TileSoldierFacade* Facade(TileSoldier* s) {
        return s ? s->GetComponent<GameMechanic::TileSoldierFacade>() : nullptr;
    }
    static std::vector<std::string> Triggers(TileSoldier* s) {
        auto* anim = Facade(s)->GetAnimationController();
        auto* animator = anim ? anim->GetAnimator() : nullptr;
        return animator ? animator->triggerLog() : std::vector<std::string>{};
    }

    bool Finished() const { return gameManager->State == Managers::GameState::Finished; }
    int AnalyticsCount(const std::string& kind) const {
        int n = 0;
        for (auto& e : analytics->events()) n += e.kind == kind;
        return n;
    }

    void Advance(float seconds) { rt.Advance(seconds, kFrame); }

    engine::Runtime rt;
    engine::Container container;
    app::GameAssets assets;
    Marlune::Managers::UiHooks uiHooks;
    std::shared_ptr<engine::RecordingAnalytics> analytics;
    Managers::GameManager* gameManager = nullptr;
    Marlune::Managers::LevelManager* levelManager = nullptr;
    engine::SceneObject* camera = nullptr;
    MatchManager* bar = nullptr;
    GameMechanic::EnoughSoldierChecker* checker = nullptr;
    GameMechanic::EnemyManager* enemies = nullptr;
    GameMechanic::EnemyGenerator* generator = nullptr;
    int gameFailedEvents = 0;
    int gameSuccessEvents = 0;
    bool failedEventBeforeLevelFailed = false;
    int failedListener = 0;
    int successListener = 0;
};

}  // namespace bar_test
