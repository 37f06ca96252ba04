// Building a board: where tiles and the camera stand for a board's size, the exit row, tile names and
// look-ups, what each kind of cell becomes, and a second level replacing the first.
#include <gtest/gtest.h>

#include <cmath>

#include "board/soldier_spawner.h"
#include "board_world.h"

namespace board_test {
namespace {

struct LayoutCase {
    int width, height;
    float originZ;
    engine::Vec3 camera;
};

class GridLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GridLayoutTest, TilesAndCameraFollowTheBoardSize) {
    const LayoutCase& c = GetParam();
    BoardWorld world;
    world.Load(Board(std::vector<std::string>(static_cast<size_t>(c.height),
                                              std::string(static_cast<size_t>(c.width), '.'))));
    GridManager& grid = *world.grid;
    ASSERT_EQ(grid.width(), c.width);
    ASSERT_EQ(grid.height(), c.height);
    EXPECT_NEAR(grid.originPosition().z, c.originZ, 1e-4f);
    engine::Vec3 t00 = world.Tile(0, 0)->transform().position();
    EXPECT_NEAR(t00.x, 1.0f, 1e-5f);
    EXPECT_NEAR(t00.y, 0.01f, 1e-5f);
    EXPECT_NEAR(t00.z, c.originZ + 1.0f, 1e-4f);
    engine::Vec3 t = world.Tile(c.width - 1, c.height - 1)->transform().position();
    EXPECT_NEAR(t.x, static_cast<float>(c.width), 1e-4f);
    EXPECT_NEAR(t.z, c.originZ + static_cast<float>(c.height), 1e-4f);
    engine::Vec3 cam = world.camera->transform().position();
    EXPECT_NEAR(cam.x, c.camera.x, 1e-3f);
    EXPECT_NEAR(cam.y, c.camera.y, 1e-3f);
    EXPECT_NEAR(cam.z, c.camera.z, 1e-3f);
    // Exit tiles are the row of largest y, in x order.
    ASSERT_EQ(grid.exitGridArray().size(), static_cast<size_t>(c.width));
    for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(grid.exitGridArray()[static_cast<size_t>(x)].get(), world.Tile(x, c.height - 1));
        for (int y = 0; y < c.height; ++y) EXPECT_EQ(world.Tile(x, y)->exitTile, y == c.height - 1);
    }
}

// camOffset is 0 in the shipped board; the origin's x and y are 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GridLayoutTest,
    ::testing::Values(LayoutCase{5, 7, 4.0f - 28.0f / 9.0f, {2.5f, 11.7142857f, 3.2301587f}},
                      LayoutCase{5, 9, 0.0f, {2.5f, 12.1428571f, 3.5f}},
                      LayoutCase{5, 10, -0.4444444f, {2.5f, 12.3571429f, 3.6349206f}},
                      LayoutCase{1, 1, 4.0f - 4.0f / 9.0f, {0.5f, 9.5714286f, 2.4206349f}}));

TEST(GridManagerTest, NamesLookUpsAndRebuild) {
    BoardWorld world;
    world.Load(Board({"...", "..."}));
    EXPECT_EQ(world.Tile(2, 1)->gameObject().name(), "Tile 2,1");
    EXPECT_EQ(world.Tile(0, 0)->gameObject().name(), "Tile 0,0");
    EXPECT_EQ(world.grid->GetGridTile(-1, 0), nullptr);
    EXPECT_EQ(world.grid->GetGridTile(3, 0), nullptr);
    EXPECT_EQ(world.grid->GetGridTile(0, 2), nullptr);
    EXPECT_EQ(world.grid->GetGridTile(0, -1), nullptr);

    engine::Ref<GridTile> old = world.Tile(1, 1);
    world.Load(Board({"....", "....", "...."}));
    EXPECT_FALSE(old);
    EXPECT_EQ(world.grid->width(), 4);
    EXPECT_EQ(world.Tile(3, 2)->gameObject().name(), "Tile 3,2");
    EXPECT_EQ(world.rt.FindObjectsOfType<GridTile>().size(), 12u);
}

TEST(GridTileTest, EachKindOfCellGetsItsItem) {
    BoardWorld world;
    // (0,0) empty, (1,0) blocked, (2,0) soldier below a free exit, (3,0) soldier below a soldier,
    // exit row: a soldier at (0,1), a spawner at (1,1).
    world.Load(Board({"0v.3", ".#12"}));
    GridTile* empty = world.Tile(0, 0);
    EXPECT_FALSE(empty->tileItem);
    EXPECT_TRUE(empty->isWalkable);

    GridTile* blocked = world.Tile(1, 0);
    ASSERT_TRUE(blocked->tileItem);
    EXPECT_FALSE(blocked->isWalkable);
    EXPECT_FALSE(blocked->collider()->enabled());
    EXPECT_FALSE(blocked->tileItem->IsInteractable);
    EXPECT_TRUE(blocked->tileItem->GetItemData().close);

    ASSERT_NE(world.Item(1, 1)->GetComponent<SoldierSpawner>(), nullptr);
    EXPECT_FALSE(world.Item(1, 1)->IsInteractable);
    EXPECT_FALSE(world.Tile(1, 1)->isWalkable);

    TileItem* exitSoldier = world.Item(0, 1);
    ASSERT_NE(exitSoldier, nullptr);
    EXPECT_TRUE(exitSoldier->IsInteractable);
    EXPECT_EQ(exitSoldier->ItemId, 0);
    EXPECT_EQ(world.Tile(0, 1)->ItemMaterialID, 0);
    EXPECT_EQ(world.Tile(2, 0)->ItemMaterialID, 1);

    world.Advance(0.2f);
    // Exit-row and path soldiers stand outlined at their height; the one without a path is sunk.
    const float raised = exitSoldier->ItemOffset.y;
    EXPECT_EQ(BoardWorld::Outline(exitSoldier), TileItem::kOutlineOn);
    EXPECT_FLOAT_EQ(exitSoldier->transform().position().y, raised);
    EXPECT_EQ(BoardWorld::Outline(world.Item(2, 0)), TileItem::kOutlineOn);
    EXPECT_FLOAT_EQ(world.Item(2, 0)->transform().position().y, raised);
    TileItem* stuck = world.Item(3, 0);
    EXPECT_EQ(BoardWorld::Outline(stuck), 0.0f);
    EXPECT_FLOAT_EQ(stuck->transform().position().y, TileItem::kLoweredHeight);
    EXPECT_FALSE(world.Tile(3, 0)->hasValidPath);
}

}  // namespace
}  // namespace board_test
