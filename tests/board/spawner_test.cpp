// Spawners: the tile each direction feeds, the facing turn, refills in queue order with the counter
// counting down, the order in which neighbouring spawners are asked, and exhausted queues.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/enough_soldier_checker.h"
#include "board/soldier_spawner.h"
#include "board_world.h"
#include "platform/render.h"

namespace board_test {
namespace {

using D = SoldierSpawner::DirectionEnum;

std::string Counter(TileItem* item) {
    auto* spawner = item ? item->GetComponent<SoldierSpawner>() : nullptr;
    return spawner && spawner->spawnText ? spawner->spawnText->text : "(none)";
}

struct FedCase {
    D direction;
    int x, y;
    engine::Int2 fed;
    float facing;
};

TEST(SoldierSpawnerTest, EachDirectionFeedsItsNeighbourAndFacesIt) {
    for (const FedCase& c : {FedCase{D::Left, 4, 2, {3, 2}, -270}, FedCase{D::Down, 1, 5, {1, 4}, 0},
                             FedCase{D::Right, 1, 1, {2, 1}, -90}, FedCase{D::Up, 2, 0, {2, 1}, -180}}) {
        EXPECT_EQ(SoldierSpawner::FedCell(c.direction, c.x, c.y), c.fed);
        BoardWorld world;
        auto level = Board(std::vector<std::string>(6, "....."));
        *level->CellAt(c.x, c.y) = Spawner(c.direction, {});
        world.Load(level);
        world.Advance(0.05f);
        engine::Transform& t = world.Item(c.x, c.y)->transform();
        const float radians = c.facing * engine::math::kDeg2Rad;
        // The model's forward axis ends up at (sin a, 0, cos a) for a turn of a degrees.
        EXPECT_NEAR(t.forward().x, std::sin(radians), 1e-4f);
        EXPECT_NEAR(t.forward().z, std::cos(radians), 1e-4f);
    }
}

TEST(SoldierSpawnerTest, RefillsInQueueOrderThenLeavesTheTileFree) {
    BoardWorld world;
    // The spawner at (1,1) feeds (1,0) with colours 3, 4, 5.
    world.Load(Board({"...", ".v.", ".0."}, {{{1, 1}, {3, 4, 5}}}));
    TileItem* spawner = world.Item(1, 1);
    EXPECT_EQ(Counter(spawner), "3");
    // Every soldier the spawner will ever deliver is counted once, at the start.
    auto* checker = GameMechanic::EnoughSoldierChecker::I();
    EXPECT_EQ(checker->CountOf(3), 1);
    EXPECT_EQ(checker->CountOf(0), 1);

    for (int colour : {3, 4, 5}) {
        world.Advance(0.2f);
        world.Tap(1, 0);
        GridTile* fed = world.Tile(1, 0);
        EXPECT_FALSE(fed->tileItem);
        EXPECT_FALSE(fed->isWalkable) << "a refill is on its way";
        EXPECT_EQ(fed->ItemMaterialID, -1);
        world.Advance(0.2f);  // the delivery starts: the counter shows what is still queued
        EXPECT_EQ(Counter(spawner), std::to_string(5 - colour));
        EXPECT_FALSE(fed->tileItem);
        world.Advance(0.55f);  // and lands 0.7 s after the tap
        ASSERT_TRUE(fed->tileItem) << "colour " << colour;
        EXPECT_EQ(fed->ItemMaterialID, colour);
        EXPECT_EQ(fed->tileItem->ItemId, colour);
        EXPECT_TRUE(fed->tileItem->DontAddEnoughList);
        EXPECT_TRUE(fed->hasValidPath);
        EXPECT_TRUE(fed->tileItem->transform().IsChildOf(fed->transform()));
    }
    EXPECT_EQ(checker->CountOf(3), 1);
    world.Tap(1, 0);
    world.Advance(1.0f);
    EXPECT_FALSE(world.Tile(1, 0)->tileItem);
    EXPECT_TRUE(world.Tile(1, 0)->isWalkable);
    EXPECT_EQ(Counter(spawner), "0");
}

// A spawner facing a tile the level leaves empty delivers its first soldier at the start, as if that
// tile had just been tapped empty; the rest follow tap by tap.
TEST(SoldierSpawnerTest, AnEmptyTileFacedAtTheStartIsFedAtOnce) {
    BoardWorld world;
    world.Load(Board({"...", ".v.", "..."}, {{{1, 1}, {3, 4}}}));
    GridTile* fed = world.Tile(1, 0);
    EXPECT_FALSE(fed->isWalkable) << "a delivery is on its way";
    world.Advance(0.75f);
    ASSERT_TRUE(fed->tileItem);
    EXPECT_EQ(fed->ItemMaterialID, 3);
    EXPECT_EQ(Counter(world.Item(1, 1)), "1");
    world.Tap(1, 0);
    world.Advance(0.8f);
    EXPECT_EQ(world.Tile(1, 0)->ItemMaterialID, 4);
    EXPECT_EQ(Counter(world.Item(1, 1)), "0");
}

TEST(SoldierSpawnerTest, TheSpawnerAboveIsAskedBeforeTheOneOnTheLeft) {
    BoardWorld world;
    // (1,1) is faced by a Down spawner above it (colour 1) and a Right spawner left of it (colour 2).
    world.Load(Board({".v.", ">0.", "..."}, {{{1, 2}, {1}}, {{0, 1}, {2}}}));
    world.Tap(1, 1);
    world.Advance(0.8f);
    ASSERT_TRUE(world.Tile(1, 1)->tileItem);
    EXPECT_EQ(world.Tile(1, 1)->ItemMaterialID, 1);
    EXPECT_EQ(Counter(world.Item(0, 1)), "1");
    world.Tap(1, 1);  // the one above is exhausted: the left one delivers
    world.Advance(0.8f);
    EXPECT_EQ(world.Tile(1, 1)->ItemMaterialID, 2);
    EXPECT_EQ(Counter(world.Item(0, 1)), "0");
    world.Tap(1, 1);
    world.Advance(0.8f);
    EXPECT_FALSE(world.Tile(1, 1)->tileItem);
    EXPECT_TRUE(world.Tile(1, 1)->isWalkable);
}

TEST(SoldierSpawnerTest, AnEmptyQueueShowsZeroAndNeverDelivers) {
    BoardWorld world;
    world.Load(Board({".<", ".0"}));
    world.Tap(1, 0);  // the spawner above faces left, not down: it is not asked either way
    world.Advance(1.0f);
    EXPECT_EQ(Counter(world.Item(1, 1)), "0");
    EXPECT_TRUE(world.Tile(1, 0)->isWalkable);

    BoardWorld other;
    other.Load(Board({".v", ".0"}));
    other.Tap(1, 0);
    other.Advance(1.0f);
    EXPECT_EQ(Counter(other.Item(1, 1)), "0");
    EXPECT_FALSE(other.Tile(1, 0)->tileItem);
    EXPECT_TRUE(other.Tile(1, 0)->isWalkable);
}

TEST(SoldierSpawnerTest, ADeliveryCaughtByANewBoardGoesAway) {
    BoardWorld world;
    world.Load(Board({"...", ".v.", ".0."}, {{{1, 1}, {3}}}));
    world.Tap(1, 0);
    world.Advance(0.4f);  // the delivered soldier is on its way, not yet on a tile
    world.Load(Board({"0"}));
    world.Advance(1.0f);
    EXPECT_EQ(engine::FindObjectsOfType<TileSoldier>().size(), 1u);
}

}  // namespace
}  // namespace board_test
