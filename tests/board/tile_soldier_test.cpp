// A soldier's operator and digit: reading the level's value string, applying it, becoming a plain number,
// and the label's animations.
#include <gtest/gtest.h>

#include <climits>

#include "board_world.h"

namespace board_test {
namespace {

// Loads one- and two-cell boards, takes the TileSoldier off a tile and checks its operator, digit,
// label text, colours, height and outline. The table-driven cases put a value string into the
// level and compare what the soldier parsed, shows and computes from it. The other tests change a
// loaded soldier directly or tap the board, then advance the world's clock to fixed moments, so
// their expectations depend on the animation timings.
struct ValueCase {
    std::string value;
    char op;
    int digit;
    std::string label;
    int x, result;  // Operate(x)
};

class SoldierValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SoldierValueTest, ParsesShowsAndApplies) {
    const auto& c = GetParam();
    BoardWorld world;
    auto level = Board({"0"});
    // The string has to be in the cell before Load, which builds the soldier from it.
    level->CellAt(0, 0)->soldierData.value = c.value;
    world.Load(level);
    auto* soldier = world.Item(0, 0)->GetComponent<TileSoldier>();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetOperator(), static_cast<char16_t>(c.op));
    EXPECT_EQ(soldier->GetVal(), c.digit);
    EXPECT_EQ(soldier->valueText->text, c.label);
    EXPECT_EQ(soldier->Operate(c.x), c.result);
}

// The edge cases: only the first digit counts, so "+12" is +1 and turns 1 into 2; dividing by zero
// gives 0; division truncates toward zero, so -7 / 2 is -3; and INT_MAX + 1 wraps to INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Values, SoldierValueTest,
    ::testing::Values(ValueCase{"+3", '+', 3, "+3", 4, 7}, ValueCase{"x2", 'x', 2, "x2", 6, 12},
                      ValueCase{"/0", '/', 0, "/0", 7, 0}, ValueCase{"-9", '-', 9, "-9", 4, -5},
                      ValueCase{"+12", '+', 1, "+1", 1, 2}, ValueCase{"/2", '/', 2, "/2", 7, 3},
                      ValueCase{"/2", '/', 2, "/2", -7, -3}, ValueCase{"+1", '+', 1, "+1", INT_MAX, INT_MIN},
                      ValueCase{"x9", 'x', 9, "x9", -3, -27}));

// The colour is what the player matches on: the body, its base and the plate under the value all wear it,
// and the plate takes the colour's own mark.
TEST(TileSoldierTest, TheWholeModelAndTheValuePlateWearTheColour) {
    BoardWorld world;
    world.Load(Board({"01"}));
    const auto& colours = world.assets.soldierMaterialSettings->SoldierMaterialDatas;
    // The board "01" puts colour 0 in column 0 and colour 1 in column 1, so x serves as both
    // column and colour index.
    for (int x = 0; x < 2; ++x) {
        auto* soldier = world.Item(x, 0)->GetComponent<TileSoldier>();
        ASSERT_NE(soldier, nullptr);
        const auto& colour = colours[static_cast<size_t>(x)];
        auto parts = soldier->renderer()->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
        // Requires at least two meshes, so the loop below cannot pass by checking the body alone.
        ASSERT_GE(parts.size(), 2u);
        for (auto* part : parts) EXPECT_EQ(part->EffectiveColor(0), colour.Material->color);
        EXPECT_EQ(soldier->valueText->plate, colour.Mark);
        EXPECT_EQ(soldier->valueText->plateColor, colour.Material->color);
        EXPECT_EQ(soldier->valueText->color, colour.LabelColor);
    }
}

// After SetValue the sign belongs to the number and the operator is plus: -4 applied to 10 is 10 +
// (-4) = 6. A positive value is shown without a plus, and unlike the level's string it may have
// several digits.
TEST(TileSoldierTest, SetValueMakesAPlainNumberWithAPulse) {
    BoardWorld world;
    world.Load(Board({"0"}));
    auto* soldier = world.Item(0, 0)->GetComponent<TileSoldier>();
    soldier->SetValue(-4);
    EXPECT_EQ(soldier->GetOperator(), u'+');
    EXPECT_EQ(soldier->valueText->text, "-4");
    EXPECT_EQ(soldier->Operate(10), 6);
    engine::Transform& label = soldier->valueText->transform();
    // The pulse is near its peak of double size at 0.1 s and must be back at exactly 1 by 0.25 s.
    world.Advance(0.1f);
    EXPECT_NEAR(label.localScale().x, 2.0f, 0.05f);
    world.Advance(0.15f);
    EXPECT_FLOAT_EQ(label.localScale().x, 1.0f);
    soldier->SetValue(15);
    EXPECT_EQ(soldier->valueText->text, "15");
}

TEST(TileSoldierTest, HypeAnimationRisesAndReturns) {
    BoardWorld world;
    world.Load(Board({"0"}));
    auto* soldier = world.Item(0, 0)->GetComponent<TileSoldier>();
    engine::Transform& label = soldier->valueText->transform();
    // Taken before any animation starts, so the rise and the return are measured from the label's
    // true resting place.
    const engine::Vec3 rest = label.localPosition();
    soldier->SetValue(3);
    soldier->ValueTextHypeAnimation();  // stops the pulse where it stands and starts its own
    // Near the peak at 0.2 s the label is three times its size, one unit up and one unit toward
    // negative z; by 0.45 s it is back at rest.
    world.Advance(0.2f);
    EXPECT_NEAR(label.localScale().x, 3.0f, 0.1f);
    EXPECT_NEAR(label.localPosition().y, rest.y + 1.0f, 0.05f);
    EXPECT_NEAR(label.localPosition().z, rest.z - 1.0f, 0.05f);
    world.Advance(0.25f);
    EXPECT_FLOAT_EQ(label.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(label.localPosition().y, rest.y);
}

TEST(TileSoldierTest, AnUnknownOperatorFails) {
    BoardWorld world;
    auto level = Board({"0"});
    // Loading accepts the unknown operator and the label shows it unchanged; the error comes only
    // when the value is applied.
    level->CellAt(0, 0)->soldierData.value = "%3";
    world.Load(level);
    auto* soldier = world.Item(0, 0)->GetComponent<TileSoldier>();
    EXPECT_EQ(soldier->valueText->text, "%3");
    try {
        soldier->Operate(1);
        FAIL() << "no error";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Invalid operator");
    }
}

TEST(TileSoldierTest, SunkUntilAPathOpensAndOutlineIndependentOfHeight) {
    BoardWorld world;
    // Rows are listed from the top, so "0" is the front soldier at (0,1) on the exit row and "1"
    // stands behind it at (0,0) with its way out blocked.
    world.Load(Board({"0", "1"}));
    world.Advance(0.2f);
    TileItem* back = world.Item(0, 0);
    EXPECT_FLOAT_EQ(back->transform().position().y, TileItem::kLoweredHeight);
    TileItem* front = world.Item(0, 1);
    front->SetInteractable(false);  // outline off, height and visibility stay
    EXPECT_EQ(BoardWorld::Outline(front), 0.0f);
    EXPECT_FLOAT_EQ(front->transform().position().y, front->ItemOffset.y);
    // The front soldier can still be tapped with its outline off. Its leaving empties (0,1), which
    // opens the path that raises and outlines the one behind.
    world.Tap(0, 1);
    world.Advance(0.1f);
    EXPECT_FLOAT_EQ(back->transform().position().y, back->ItemOffset.y);
    EXPECT_EQ(BoardWorld::Outline(back), TileItem::kOutlineOn);
}

}  // namespace
}  // namespace board_test
