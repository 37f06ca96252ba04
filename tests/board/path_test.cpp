// The path search: path lengths, the closest exit and its tie-breaks, the whole-board check, and the
// board's own search and check against the plain reference on a table of random boards.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "board_world.h"
#include "platform/random.h"
#include "reference_path_check.h"

namespace board_test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// Flattens a path to plain coordinates so that gtest can compare and print it. No path becomes an
// empty list, which can't be mistaken for a found one: even a soldier already on the exit row gets
// a path holding its own tile.
Cells CellsOf(const std::optional<TilePath>& path) {
    Cells out;
    if (path)
        for (const auto& t : *path) out.emplace_back(t->x, t->y);
    return out;
}

// The same flattening for the reference search, whose paths hold raw tile pointers, so results of
// both searches can be compared directly.
Cells CellsOf(const std::optional<std::vector<GridTile*>>& path) {
    Cells out;
    if (path)
        for (GridTile* t : *path) out.emplace_back(t->x, t->y);
    return out;
}

struct ClosestExitCase {
    const char* name;
    std::vector<std::string> rows;
    int x, y;
    Cells expected;  // empty: no path
};

class ClosestExitTest : public ::testing::TestWithParam<ClosestExitCase> {};

// Load has already run the whole-board check, so the tile's mark is set before the direct search
// here. The last expectation therefore ties two results together: a tile is marked exactly when
// the search finds it a way out.
TEST_P(ClosestExitTest, Path) {
    const auto& c = GetParam();
    BoardWorld world;
    world.Load(Board(c.rows));
    auto path = world.grid->CalculateClosestExitGridTile(c.x, c.y);
    EXPECT_EQ(CellsOf(path), c.expected);
    EXPECT_EQ(world.Tile(c.x, c.y)->hasValidPath, !c.expected.empty());
}

// Coordinates count from the bottom line, so in a three-line board the exit row is y = 2. In
// TheShorterPathBeatsTheSmallerX the way from (2,0) to exit (3,2) takes 4 tiles and the way to
// exit (0,2) takes 5, so length decides before x. In BlockedTilesAreNoRoad the soldier can step
// down to the free bottom row, but both side columns are blocked above it.
INSTANTIATE_TEST_SUITE_P(
    Boards, ClosestExitTest,
    ::testing::Values(
        ClosestExitCase{"BelowAFreeExit", {"#.#", "#0#"}, 1, 0, {{1, 0}, {1, 1}}},
        ClosestExitCase{"OnTheExitRowWithEveryNeighbourTaken", {"101", "020"}, 1, 1, {{1, 1}}},
        ClosestExitCase{
            "EqualLengthsTakeTheSmallerX", {".#.", "...", "#0#"}, 1, 0, {{1, 0}, {1, 1}, {0, 1}, {0, 2}}},
        ClosestExitCase{"TheShorterPathBeatsTheSmallerX",
                        {".##.", "....", "#.0."},
                        2,
                        0,
                        {{2, 0}, {2, 1}, {3, 1}, {3, 2}}},
        ClosestExitCase{"AFullExitRowBlocks", {"000", "...", "0.0"}, 0, 0, {}},
        ClosestExitCase{"WalledIn", {"...", "#0#", ".#."}, 1, 1, {{1, 1}, {1, 2}}},
        ClosestExitCase{"BlockedTilesAreNoRoad", {".#.", "#0#", "..."}, 1, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The cost counts steps, not tiles: the path holds one tile and costs 0. The list has a single
// entry although the row has three exit tiles.
TEST(PathTest, ExitRowPathCostsNothing) {
    BoardWorld world;
    world.Load(Board({"101", "020"}));
    ASSERT_TRUE(world.grid->CalculateClosestExitGridTile(1, 1));
    EXPECT_EQ(world.grid->pathCostList(), std::vector<int>{0});
}

TEST(PathTest, AmongEqualShortestPathsTheSearchOrderDecides) {
    // Left, right, below, above; the earliest open entry on equal f-cost; only a strictly better g-cost
    // rewires. A breadth-first search would go (1,0), (2,0); a search that rewires on ties would finish
    // through (1,2).
    BoardWorld world;
    world.Load(Board({"...", "...", "..."}));
    // Six routes of five tiles join these corners, so the expected cells pin down the tie-break
    // and not just the length. The second query is the mirror image of the first.
    EXPECT_EQ(CellsOf(world.grid->FindPath(0, 0, 2, 2)), (Cells{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}));
    EXPECT_EQ(CellsOf(world.grid->FindPath(2, 0, 0, 2)), (Cells{{2, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}}));
}

TEST(PathTest, AFullExitRowBlocksEverySoldierBelowIt) {
    BoardWorld world;
    world.Load(Board({"0123", "....", "1.2.", "3..."}));
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(world.Tile(x, 3)->hasValidPath);
        // The loop covers the empty tiles as well as the soldiers, since the check marks both
        // kinds.
        for (int y = 0; y < 3; ++y) EXPECT_FALSE(world.Tile(x, y)->hasValidPath) << x << "," << y;
    }
}

TEST(PathTest, BlockedAndEmptyTilesBesideAFreePathAreMarkedToo) {
    BoardWorld world;
    world.Load(Board({"#.#", "#.0", "###"}));
    EXPECT_TRUE(world.Tile(0, 1)->hasValidPath);  // blocked, beside the free column
    EXPECT_TRUE(world.Tile(1, 0)->hasValidPath);  // blocked, below it
    EXPECT_TRUE(world.Tile(1, 1)->hasValidPath);  // empty
    // A search may start on a blocked tile but can't step onto one. Both neighbours of this
    // corner, (1,0) and (0,1), are blocked, so it stays unmarked although each of them is marked.
    EXPECT_FALSE(world.Tile(0, 0)->hasValidPath);
    // A blocked piece with a path is outlined like any item.
    EXPECT_EQ(BoardWorld::Outline(world.Item(0, 1)), TileItem::kOutlineOn);
}

TEST(PathTest, AMarkNeverTurnsBack) {
    BoardWorld world;
    world.Load(Board({"#.#", "#0#", "#1#"}));
    world.Tap(1, 1);  // the front soldier leaves and opens the column for the one behind
    world.Advance(0.2f);
    TileItem* behind = world.Item(1, 0);
    ASSERT_TRUE(world.Tile(1, 0)->hasValidPath);
    // The column closes again (as a delivery would close it): the check takes nothing back.
    world.Tile(1, 1)->isWalkable = false;
    // Only walkability was changed, so from here the direct search and the mark disagree: the
    // search finds no way out, while the mark records that there once was one. The time advanced
    // afterwards would let a wrongly started sinking show.
    world.grid->CheckAllTilesForValidPath();
    world.Advance(0.2f);
    EXPECT_FALSE(world.grid->CalculateClosestExitGridTile(1, 0));
    EXPECT_TRUE(world.Tile(1, 0)->hasValidPath);
    EXPECT_EQ(BoardWorld::Outline(behind), TileItem::kOutlineOn);
    EXPECT_FLOAT_EQ(behind->transform().position().y, behind->ItemOffset.y);
}

// ---- the board's search and check against the reference ----

std::shared_ptr<GameLevelData> RandomBoard(engine::Rng& rng, int w, int h) {
    auto level = std::make_shared<GameLevelData>();
    level->LevelSoldierDataColumn.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The thresholds are cumulative: below 35 is empty, 35 to 74 a soldier, 75 to 89
            // blocked, and the rest a spawner. A roll of 80 fails the first two tests and gives a
            // blocked cell.
            const int roll = rng.Range(0, 100);
            ItemData d = roll < 35   ? EmptyCell()
                         : roll < 75 ? Soldier(rng.Range(0, 6), "+1", rng.Range(0, 4) == 0)
                         : roll < 90 ? BlockedCell()
                                     : Spawner(static_cast<SoldierSpawnerDirection>(rng.Range(0, 4)), {1});
            level->LevelSoldierDataColumn[static_cast<size_t>(y)].LevelSoldierDataRowList.push_back({d});
        }
    return level;
}

// What one check leaves visible on a tile. A tile without an item is recorded with outline -1,
// height 0 and not hidden, so empty tiles compare equal as well.
struct TileLook {
    bool hasValidPath;
    float outline;
    float height;
    bool hidden;
    friend bool operator==(const TileLook&, const TileLook&) = default;
};

struct CheckOutcome {
    // Stored column by column, x outer and y inner. On a board 7 high, index 9 is tile (1,2),
    // which is how the failure message finds its coordinates.
    std::vector<TileLook> looks;
    std::vector<std::pair<int, int>> highlightOrder;  // every time an item was made tappable
};

// Builds the board, shakes its walkability, runs one whole-board check and records what it did.
template <class Check>
CheckOutcome RunCheck(BoardWorld& world, const std::shared_ptr<GameLevelData>& level, uint32_t seed,
                      Check check) {
    // Build and not Load, because Load would run the board's own path check first. Marks are never
    // taken back, so the check under test would then start from tiles already marked.
    world.Build(level);
    engine::Rng rng(seed);
    CheckOutcome out;
    const int w = world.grid->width(), h = world.grid->height();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // One draw per tile in a fixed order from a fresh generator, so two runs with the same
            // seed flip the same tiles. Flipping also gives states the level data alone would not,
            // such as a blocked piece that can be walked over.
            if (rng.Range(0, 4) == 0) world.Tile(x, y)->isWalkable = !world.Tile(x, y)->isWalkable;
            if (TileItem* item = world.Item(x, y))
                item->OnInteractableActiveEvent.push_back(
                    [&out, x, y] { out.highlightOrder.emplace_back(x, y); });
        }
    check();
    // Both runs advance by the same time, so their heights and outlines are comparable at this
    // moment.
    world.Advance(0.15f);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            GridTile* t = world.Tile(x, y);
            TileItem* item = t->tileItem.get();
            out.looks.push_back({t->hasValidPath, BoardWorld::Outline(item),
                                 item ? item->transform().position().y : 0.0f,
                                 item ? item->IsHidden() : false});
        }
    return out;
}

struct RandomCase {
    uint32_t seed;
    int width, height;
};

class ReferenceComparisonTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(ReferenceComparisonTest, SearchAndWholeBoardCheckAgree) {
    const auto& c = GetParam();
    BoardWorld world;
    engine::Rng rng(c.seed);
    auto level = RandomBoard(rng, c.width, c.height);

    // The reference is created inside the callback, after Build has made the tiles of this run.
    // The second run builds the same level again, so neither check sees the other's marks.
    CheckOutcome expected = RunCheck(
        world, level, c.seed, [&] { board_reference::ReferencePathCheck(*world.grid).CheckAllTiles(); });
    CheckOutcome actual = RunCheck(world, level, c.seed, [&] { world.grid->CheckAllTilesForValidPath(); });
    // Comparing the order catches a check that reaches the same final looks but makes items
    // tappable in another sequence or more than once.
    EXPECT_EQ(actual.highlightOrder, expected.highlightOrder);
    ASSERT_EQ(actual.looks.size(), expected.looks.size());
    for (size_t i = 0; i < actual.looks.size(); ++i)
        EXPECT_EQ(actual.looks[i], expected.looks[i])
            << "tile " << i / static_cast<size_t>(c.height) << "," << i % static_cast<size_t>(c.height);

    // The same paths, tile for tile, from every tile to every exit and to the closest exit.
    board_reference::ReferencePathCheck reference(*world.grid);
    for (int x = 0; x < c.width; ++x)
        for (int y = 0; y < c.height; ++y) {
            // This runs on the board left by the second run, with its flipped tiles still in
            // place. Trying every exit also covers searches whose result the closest-exit choice
            // would discard.
            for (int ex = 0; ex < c.width; ++ex)
                ASSERT_EQ(CellsOf(world.grid->FindPath(x, y, ex, c.height - 1)),
                          CellsOf(reference.FindPath(x, y, ex, c.height - 1)))
                    << "from " << x << "," << y << " to exit " << ex;
            ASSERT_EQ(CellsOf(world.grid->CalculateClosestExitGridTile(x, y)),
                      CellsOf(reference.ClosestExit(x, y)))
                << "from " << x << "," << y;
        }
}

// The narrow sizes are edge cases: 1 by 6 leaves no sideways steps, and in 8 by 1 every tile is an
// exit.
INSTANTIATE_TEST_SUITE_P(Boards, ReferenceComparisonTest,
                         ::testing::Values(RandomCase{1, 5, 7}, RandomCase{2, 5, 7}, RandomCase{3, 10, 10},
                                           RandomCase{4, 10, 10}, RandomCase{5, 1, 6}, RandomCase{6, 8, 1},
                                           RandomCase{7, 3, 3}, RandomCase{8, 12, 6}, RandomCase{9, 6, 12},
                                           RandomCase{10, 9, 9}, RandomCase{11, 2, 2},
                                           RandomCase{12, 7, 11}));

}  // namespace
}  // namespace board_test
