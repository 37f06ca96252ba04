// Blocked tiles take the shape that fits their blocked neighbours and turn a moment after the board is
// filled, which is announced once per level before any turn.
#include <gtest/gtest.h>

#include <cmath>

#include "board_world.h"
#include "core/game_events.h"

namespace board_test {
namespace {

using Corvane::SO::CloseItemType;

// The cell counts y upwards from the last string of the rows, so y = 0 is the bottom line of the
// drawing.
struct Piece {
    int x, y;
    CloseItemType shape;
    float turn;  // degrees about the vertical axis
};

// Rows are written top line first, with # for a blocked cell. The name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Piece> pieces;
};

// fmod keeps the sign of its first argument, so a negative angle is lifted by a full turn: -90
// reads as 270.
float Yaw(const engine::Transform& t) {
    float y = std::fmod(t.eulerAngles().y, 360.0f);
    return y < 0 ? y + 360.0f : y;
}

// Folds the expected turn the same way as Yaw, so that a -90 in the table matches a reading of
// 270.
float Normalised(float degrees) {
    float y = std::fmod(degrees, 360.0f);
    return y < 0 ? y + 360.0f : y;
}

class BlockedShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Works in two passes around one step of time: shapes must be right as soon as Load returns, while
// turns may show only after the delay. Joining the passes would lose the check that nothing turns
// early.
TEST_P(BlockedShapeTest, ShapeAndTurn) {
    const ShapeCase& c = GetParam();
    BoardWorld world;
    // The test keeps its own handle on the level so that it can read the cells after loading.
    auto level = Board(c.rows);
    world.Load(level);
    for (const Piece& p : c.pieces) {
        TileItem* item = world.Item(p.x, p.y);
        // Stops the case here, since the lines below go through the pointer.
        ASSERT_NE(item, nullptr) << p.x << "," << p.y;
        EXPECT_EQ(item->GetItemData().closeItemType, p.shape) << p.x << "," << p.y;
        // The shape is written back into the level's own cell.
        EXPECT_EQ(level->CellAt(p.x, p.y)->closeItemType, p.shape);
        // Holds for every listed piece, including those that are to turn later.
        EXPECT_EQ(Yaw(item->transform()), 0.0f) << "turned before the delay, " << p.x << "," << p.y;
    }
    world.Advance(0.05f);
    for (const Piece& p : c.pieces) {
        TileItem* item = world.Item(p.x, p.y);
        // The angle is read back from the transform's rotation, so a small rounding error is
        // allowed.
        EXPECT_NEAR(Yaw(item->transform()), Normalised(p.turn), 1e-3f) << p.x << "," << p.y;
        EXPECT_FALSE(world.Tile(p.x, p.y)->isWalkable);
    }
}

// The turns follow a pattern on the full board: clockwise from the lower left the corners have 0,
// 90, 180 and -90, and the sides from the left -90, 0, 90 and 180. End caps depend on the board's
// edge as well: a strip inside row zero ends in 0 and 180, but one that fills the row has -90 at
// both ends. A rule made symmetric would therefore fail here.
INSTANTIATE_TEST_SUITE_P(
    Boards, BlockedShapeTest,
    ::testing::Values(ShapeCase{"Lone", {"000", "0#0", "0.0"}, {{1, 1, CloseItemType::FullRounded, 0}}},
                      ShapeCase{"VerticalStrip",
                                {"000", "0#0", "0#0", "0#0", "000"},
                                {{1, 1, CloseItemType::OneColumnSide, -90},
                                 {1, 2, CloseItemType::OneColumnMiddle, 90},
                                 {1, 3, CloseItemType::OneColumnSide, 90}}},
                      ShapeCase{"StripOnRowZero",
                                {"000000", "000000", "0###00"},
                                {{1, 0, CloseItemType::OneColumnSide, 0},
                                 {2, 0, CloseItemType::OneColumnMiddle, 0},
                                 {3, 0, CloseItemType::OneColumnSide, 180}}},
                      ShapeCase{"BlockInTheLowerLeftCorner",
                                {"000", "##0", "##0"},
                                {{0, 0, CloseItemType::Corner, 0},
                                 {1, 0, CloseItemType::OneColumnMiddle, 0},
                                 {0, 1, CloseItemType::OneColumnMiddle, 0},
                                 {1, 1, CloseItemType::OneColumnMiddle, 0}}},
                      ShapeCase{"FullBoard",
                                {"###", "###", "###"},
                                {{1, 1, CloseItemType::Square, 0},
                                 {0, 2, CloseItemType::Corner, 90},
                                 {2, 2, CloseItemType::Corner, 180},
                                 {2, 0, CloseItemType::Corner, -90},
                                 {0, 0, CloseItemType::Corner, 0},
                                 {1, 0, CloseItemType::Side, 180},
                                 {0, 1, CloseItemType::Side, -90},
                                 {2, 1, CloseItemType::Side, 90},
                                 {1, 2, CloseItemType::Side, 0}}},
                      ShapeCase{"WholeRowZero",
                                {"00000", "00000", "#####"},
                                {{0, 0, CloseItemType::OneColumnSide, -90},
                                 {1, 0, CloseItemType::OneColumnMiddle, 0},
                                 {2, 0, CloseItemType::OneColumnMiddle, 0},
                                 {3, 0, CloseItemType::OneColumnMiddle, 0},
                                 {4, 0, CloseItemType::OneColumnSide, -90}}},
                      ShapeCase{"EdgesAndTheExitRow",
                                // (2,2) is open below and keeps 0 like a piece open above; (1,2) and (3,2)
                                // end caps matching no rule keep 0 too.
                                {"00#00", "0###0", "#...#", "#0.##"},
                                {{2, 3, CloseItemType::OneColumnSide, 90},
                                 {2, 2, CloseItemType::Side, 0},
                                 {1, 2, CloseItemType::OneColumnSide, 0},
                                 {3, 2, CloseItemType::OneColumnSide, 0},
                                 {0, 1, CloseItemType::OneColumnSide, 90},
                                 {4, 1, CloseItemType::OneColumnSide, 90},
                                 {0, 0, CloseItemType::OneColumnSide, -90},
                                 {3, 0, CloseItemType::OneColumnSide, 0},
                                 {4, 0, CloseItemType::Corner, -90}}},
                      ShapeCase{"SideEdgeCaps",
                                {"0000", "000#", "##0#", "0000"},
                                {{3, 2, CloseItemType::OneColumnSide, 90},
                                 {3, 1, CloseItemType::OneColumnSide, -90},
                                 {0, 1, CloseItemType::OneColumnSide, -90},
                                 {1, 1, CloseItemType::OneColumnSide, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the announcements and, inside the listener, looks at every piece at the moment of the
// announcement, the only time when an early turn can be told from a turn in due course.
TEST(LevelItemSpawnerTest, AnnouncesEachLevelOnceBeforeAnyTurn) {
    BoardWorld world;
    int raised = 0;
    bool turnedBeforeRaise = false;
    // The listener refers to locals of this test, and the event outlives them, so the id is kept
    // to remove it at the end.
    int id = Corvane::Core::GameEvents::AfterAllLevelSpawned.AddListener([&] {
        ++raised;
        for (auto* item : world.rt.FindObjectsOfType<TileItem>())
            if (item->GetItemData().close && Yaw(item->transform()) != 0.0f) turnedBeforeRaise = true;
    });
    world.Load(Board({"0#0", "###", "0#0"}));
    // The announcement comes within Load itself, before any time has passed.
    EXPECT_EQ(raised, 1);
    // Long enough for the turns to happen, which must not raise the event again.
    world.Advance(0.1f);
    EXPECT_EQ(raised, 1);
    // The second level goes into the same world. A turned piece of the first one that the scan
    // still found would set the flag too, so this also checks that old pieces are gone by the
    // announcement.
    world.Load(Board({"#0", "#0"}));
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(turnedBeforeRaise);
    Corvane::Core::GameEvents::AfterAllLevelSpawned.RemoveListener(id);
}

}  // namespace
}  // namespace board_test
