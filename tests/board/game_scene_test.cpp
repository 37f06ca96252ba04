// The board in the real game scene, headless: the first level of the earlier layouts kept in
// tests/fixtures/sim/legacy is built through the boot and game scenes, soldiers are clicked through their
// tiles' colliders and walk 0.15 s a tile into the bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game_host.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "core/game_events.h"
#include "flow/game_manager.h"
#include "matchbar/match_item.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/sdk.h"
#include "support/fresh_game.h"

namespace {

using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::TileItem;

// The earlier first three levels, whose layouts these tests are written against.
const std::filesystem::path kLegacyLevels =
    std::filesystem::path(COUNTERMARCH_FIXTURES) / "sim" / "legacy" / "level_config.json";

class BoardInTheGameSceneTest : public ::testing::Test, private test_support::FreshGame {
  protected:
    BoardInTheGameSceneTest() {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        host = std::make_unique<app::GameHost>(app::GameHostOptions{
            .assetsDir = COUNTERMARCH_SOURCE_ASSETS,
            .installServices = false,
            .seed = 7,
            .levelConfigFile = kLegacyLevels});
        EXPECT_TRUE(host->Start()) << host->levelError();
    }
    ~BoardInTheGameSceneTest() override { host.reset(); }

    bool UntilPlaying() {
        return host->RunUntil(
            [&] {
                auto* game = host->container().TryResolve<Managers::GameManager>();
                return host->activeSceneIndex() == app::kGameSceneIndex && game &&
                       game->State == Managers::GameState::Playıng && GridManager::I()->width() > 0;
            },
            10.0f);
    }

    // Clicks the tile the way a player does: a pointer press where the camera shows it.
    void Click(GridTile& tile) {
        engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(tile.transform().position());
        host->runtime().input().Tap({screen.x, screen.y});
    }

    // Seconds from the click until the soldier is taken by the bar.
    float WalkIntoTheBar(int x, int y, size_t expectedTiles) {
        GridManager* grid = GridManager::I();
        GridTile* tile = grid->GetGridTile(x, y);
        EXPECT_NE(tile, nullptr);
        if (!tile || !tile->tileItem) return -1;
        auto path = grid->CalculateClosestExitGridTile(x, y);
        EXPECT_TRUE(path);
        if (!path) return -1;
        EXPECT_EQ(path->size(), expectedTiles);
        engine::Ref<Marlune::MatchArea::MatchItem> item =
            tile->tileItem->GetComponent<Marlune::MatchArea::MatchItem>();
        EXPECT_TRUE(item);
        if (!item) return -1;
        int steps = 0;
        const int id = Corvane::Core::GameEvents::ClickedSoldierEvent.AddListener([&](auto*) { ++steps; });
        Click(*tile);
        float elapsed = 0;
        const bool entered = host->RunUntil(
            [&] {
                if (item && item->isHoldProgressStarted) return true;
                elapsed += app::kFrameSeconds;
                return false;
            },
            3.0f);
        Corvane::Core::GameEvents::ClickedSoldierEvent.RemoveListener(id);
        EXPECT_TRUE(entered);
        EXPECT_EQ(steps, static_cast<int>(expectedTiles));
        EXPECT_FALSE(tile->tileItem);
        return entered ? elapsed : -1;
    }

    std::unique_ptr<app::GameHost> host;
};

TEST_F(BoardInTheGameSceneTest, ClickedSoldiersWalkTheirPathIntoTheBar) {
    ASSERT_TRUE(UntilPlaying());
    GridManager* grid = GridManager::I();
    ASSERT_EQ(grid->width(), 4);
    ASSERT_EQ(grid->height(), 2);
    // The soldier at (1,0) waits behind the exit row, sunk and without outline.
    host->Advance(0.2f);
    TileItem* waiting = grid->GetGridTile(1, 0)->tileItem.get();
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(grid->GetGridTile(1, 0)->hasValidPath);
    EXPECT_FLOAT_EQ(waiting->transform().position().y, TileItem::kLoweredHeight);

    const float frame = app::kFrameSeconds;
    // One tile: a step in place on the exit row.
    float seconds = WalkIntoTheBar(1, 1, 1);
    EXPECT_GE(seconds, 0.15f - frame);
    EXPECT_LE(seconds, 0.15f + 2 * frame);
    // The soldier behind it now has a path of two tiles and rose to it.
    EXPECT_TRUE(grid->GetGridTile(1, 0)->hasValidPath);
    host->Advance(0.2f);
    seconds = WalkIntoTheBar(1, 0, 2);
    EXPECT_GE(seconds, 0.30f - frame);
    EXPECT_LE(seconds, 0.30f + 3 * frame);
}

}  // namespace
