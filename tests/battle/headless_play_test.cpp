// The earlier first three levels (tests/fixtures/sim/legacy) played headless through the real scenes,
// tap by tap: level 1 to a win, level 3 to a full bar, level 2 to the fall of its last attacker.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_host.h"
#include "battle/enemy_generator.h"
#include "battle/enough_soldier_checker.h"
#include "battle/standard_enemy.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_soldier.h"
#include "core/game_events.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "platform/subscription.h"
#include "support/fresh_game.h"

namespace battle_play_test {
namespace {

using Managers::GameState;

class LegacyLevel : public ::testing::Test, private test_support::FreshGame {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        analytics = std::make_shared<engine::RecordingAnalytics>();
        engine::Sdk::SetAnalytics(analytics);
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
        failed =
            engine::Subscription(Corvane::Core::GameEvents::GameFailedEvent, [this] { ++gameFailedEvents; });
        succeeded = engine::Subscription(Corvane::Core::GameEvents::GameSuccessEvent,
                                         [this] { ++gameSuccessEvents; });
    }
    void TearDown() override {
        failed.Reset();
        succeeded.Reset();
        host.reset();
    }

    // Starts the game with `levelsPlayed` levels already completed, and waits for the level and its enemies.
    void Play(int levelsPlayed) {
        store->SetInt("playedLevelCount", levelsPlayed);
        store->SetInt("currentLevel", levelsPlayed);
        app::GameHostOptions options{.installServices = false};
        options.assetsDir = COUNTERMARCH_SOURCE_ASSETS;
        options.seed = 7;
        options.levelConfigFile =
            std::filesystem::path(COUNTERMARCH_FIXTURES) / "sim" / "legacy" / "level_config.json";
        host = std::make_unique<app::GameHost>(options);
        ASSERT_TRUE(host->Start()) << host->levelError();
        ASSERT_TRUE(host->RunUntil(
            [&] {
                auto* game = Game();
                auto* generator = engine::FindObjectOfType<GameMechanic::EnemyGenerator>();
                return host->activeSceneIndex() == app::kGameSceneIndex && game &&
                       game->State == GameState::Playıng && generator && !generator->EnemyArray().empty();
            },
            10.0f));
        grid = GameMechanic::Grid::GridManager::I();
        bar = engine::FindObjectOfType<Marlune::MatchArea::MatchManager>();
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(bar, nullptr);
    }

    Managers::GameManager* Game() { return host->container().TryResolve<Managers::GameManager>(); }
    std::string LevelName() {
        auto* levels = host->container().TryResolve<Marlune::Managers::LevelManager>();
        auto level = levels ? levels->GetCurrentGameLevelData() : nullptr;
        return level ? level->name : "none";
    }

    // The player's tap on tile (x, y), through the camera and the click path, then the soldier's walk
    // into the bar.
    void Tap(int x, int y) {
        auto* tile = grid->GetGridTile(x, y);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(tile->tileItem) << "nothing on tile " << x << "," << y;
        engine::Ref<GameMechanic::Grid::TileItem> item(tile->tileItem.get());
        const engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(tile->transform().position());
        host->runtime().input().Tap({screen.x, screen.y});
        host->Step();
        ASSERT_TRUE(host->RunUntil(
            [&] {
                auto* soldier = dynamic_cast<GameMechanic::Grid::TileSoldier*>(item.get());
                auto* matchItem = soldier ? soldier->GetComponent<Marlune::MatchArea::MatchItem>() : nullptr;
                return !soldier || (matchItem && matchItem->isHeld);
            },
            3.0f))
            << "the soldier of " << x << "," << y << " did not reach the bar";
    }

    int EnemiesAlive() {
        int n = 0;
        for (auto& e : engine::FindObjectOfType<GameMechanic::EnemyGenerator>()->EnemyArray().cells())
            n += e ? 1 : 0;
        return n;
    }
    int Count(const std::string& kind) {
        int n = 0;
        for (auto& e : analytics->events()) n += e.kind == kind;
        return n;
    }
    bool Finished() { return Game()->State == GameState::Finished; }

    std::shared_ptr<engine::RecordingAnalytics> analytics;
    std::shared_ptr<engine::MemorySaveStore> store;
    std::unique_ptr<app::GameHost> host;
    GameMechanic::Grid::GridManager* grid = nullptr;
    Marlune::MatchArea::MatchManager* bar = nullptr;
    int gameFailedEvents = 0, gameSuccessEvents = 0;
    engine::Subscription failed, succeeded;
};

TEST_F(LegacyLevel, LevelOneFromTheFirstTapToAWin) {
    Play(0);
    ASSERT_EQ(LevelName(), "level_001");
    EXPECT_EQ(GameMechanic::EnoughSoldierChecker::I()->CurrentAttackerCount, 2);
    EXPECT_EQ(EnemiesAlive(), 2);

    // Red: +2 and +1 from the exit row, then x2 through the tile the blue +1 leaves: (2 + 1) x 2 = 6.
    Tap(0, 1);
    Tap(2, 1);
    Tap(1, 1);
    Tap(1, 0);
    // 6 against 4, then the 2 left against 6: the red soldier falls and the enemy keeps 4.
    ASSERT_TRUE(host->RunUntil([&] { return EnemiesAlive() == 1; }, 6.0f));
    ASSERT_TRUE(host->RunUntil(
        [&] { return GameMechanic::EnoughSoldierChecker::I()->CurrentAttackerCount == 1; }, 6.0f));
    EXPECT_FALSE(Finished());

    // Blue: +1 is in the bar; +2, then +3 through the tile the red +1 left: 6 against 4 wins.
    Tap(3, 1);
    Tap(2, 0);
    ASSERT_TRUE(host->RunUntil([&] { return gameSuccessEvents == 1; }, 8.0f));
    EXPECT_EQ(EnemiesAlive(), 0);
    EXPECT_FALSE(Finished());  // the completion follows one second later
    ASSERT_TRUE(host->RunUntil([&] { return Finished(); }, 1.5f));
    EXPECT_EQ(Count("level_completed"), 1);
    EXPECT_EQ(Count("level_failed"), 0);
    EXPECT_EQ(gameFailedEvents, 0);
    EXPECT_EQ(store->GetInt("playedLevelCount", -1), 1);
}

TEST_F(LegacyLevel, LevelThreeLostToAFullBar) {
    Play(2);
    ASSERT_EQ(LevelName(), "level_003");
    // The exit row, then the line below it: two of each colour and a fourth colour once.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {1, 1}, {2, 1}})
        Tap(x, y);
    EXPECT_FALSE(Finished());
    Tap(3, 1);
    ASSERT_TRUE(host->RunUntil([&] { return Finished(); }, 2.0f));
    EXPECT_EQ(gameFailedEvents, 1);
    EXPECT_EQ(Count("level_failed"), 1);
    EXPECT_EQ(Count("level_completed"), 0);
    for (auto& slot : bar->matchHolderPoints) EXPECT_TRUE(slot->HasItem());
}

TEST_F(LegacyLevel, LevelTwoLostWhenItsLastAttackerFalls) {
    Play(1);
    ASSERT_EQ(LevelName(), "level_002");
    EXPECT_EQ(GameMechanic::EnoughSoldierChecker::I()->CurrentAttackerCount, 3);
    engine::LogCapture log;
    // Every soldier of the board, exit row first, each line as it opens.
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {3, 2}, {4, 2}, {1, 1}, {2, 1}, {3, 1}})
        Tap(x, y);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}) Tap(x, y);
    // Three merged soldiers of 6, 7 and 8 against 25: the last one falls with enemies left.
    ASSERT_TRUE(host->RunUntil([&] { return Finished(); }, 20.0f));
    EXPECT_GT(EnemiesAlive(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Level Failed"), 1);
    EXPECT_EQ(gameFailedEvents, 0);
    EXPECT_EQ(gameSuccessEvents, 0);
    EXPECT_EQ(Count("level_failed"), 1);
}

}  // namespace
}  // namespace battle_play_test
