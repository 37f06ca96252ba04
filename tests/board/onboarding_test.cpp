// The onboarding hand: the scripted order over the board's soldiers, following the taps, hiding when its
// list is used up, and carrying its place in the script over to the next level.
#include <gtest/gtest.h>

#include "board/onborading_controller.h"
#include "board_world.h"

namespace board_test {
namespace {

struct Hand {
    Hand() {
        engine::SceneObject* o = engine::Instantiate("OnboardingHand");
        controller = o->GetComponent<OnboradingController>();
    }
    engine::Transform* hand() const { return controller->handTransform.get(); }
    bool shown() const { return hand()->gameObject().activeSelf(); }
    OnboradingController* controller = nullptr;
};

// The board's soldiers in the order the scene query returns them: tiles x outer, y inner.
std::vector<TileSoldier*> Soldiers() { return engine::FindObjectsOfType<TileSoldier>(); }

struct OrderCase {
    int soldiers;
    std::vector<int> pointedAt;  // query positions, in the order the hand points at them
    bool hiddenAtTheEnd;
};

class OnboardingOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OnboardingOrderTest, PointsInScriptedOrder) {
    const auto& c = GetParam();
    BoardWorld world;
    Hand hand;
    world.Load(Board({std::string(static_cast<size_t>(c.soldiers), '0')}));
    EXPECT_FALSE(hand.shown());
    world.Advance(0.25f);
    std::vector<TileSoldier*> soldiers = Soldiers();
    ASSERT_EQ(soldiers.size(), static_cast<size_t>(c.soldiers));
    for (int position : c.pointedAt) {
        ASSERT_TRUE(hand.shown()) << "before position " << position;
        TileSoldier* target = soldiers[static_cast<size_t>(position)];
        EXPECT_EQ(hand.hand()->position(), target->transform().position() + hand.controller->handOffset)
            << "position " << position;
        world.Tap(target->GetComponentInParent<GridTile>()->x, 0);
    }
    EXPECT_EQ(hand.shown(), !c.hiddenAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Counts, OnboardingOrderTest,
                         ::testing::Values(OrderCase{1, {}, true}, OrderCase{2, {}, true},
                                           OrderCase{3, {2, 1, 0}, true}, OrderCase{4, {2, 1, 0}, true},
                                           OrderCase{6, {2, 1, 0, 5, 4, 3}, true}));

TEST(OnboardingTest, MoreThanSixSoldiersListSomeTwice) {
    BoardWorld world;
    Hand hand;
    world.Load(Board({"0000000"}));
    world.Advance(0.25f);
    std::vector<TileSoldier*> soldiers = Soldiers();
    std::vector<TileSoldier*> expected;
    for (int p : {2, 1, 0, 5, 4, 3, 2}) expected.push_back(soldiers[static_cast<size_t>(p)]);
    std::vector<TileSoldier*> listed;
    for (const auto& s : hand.controller->sortedList()) listed.push_back(s.get());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(hand.controller->sortValue(), 1);
}

TEST(OnboardingTest, AnotherSoldierTappedLeavesTheHandOnItsTarget) {
    BoardWorld world;
    Hand hand;
    world.Load(Board({"0000"}));
    world.Advance(0.25f);
    std::vector<TileSoldier*> soldiers = Soldiers();
    world.Tap(3, 0);  // not listed
    EXPECT_EQ(hand.hand()->position(), soldiers[2]->transform().position() + hand.controller->handOffset);
    world.Tap(1, 0);  // listed second: leaves the list, the hand stays on the first entry
    EXPECT_EQ(hand.hand()->position(), soldiers[2]->transform().position() + hand.controller->handOffset);
    EXPECT_EQ(hand.controller->sortedList().size(), 2u);
}

TEST(OnboardingTest, TheScriptContinuesOnTheNextLevel) {
    BoardWorld world;
    Hand hand;
    world.Load(Board({"000"}));
    world.Advance(0.25f);
    for (int x : {2, 1, 0}) world.Tap(x, 0);
    EXPECT_FALSE(hand.shown());
    EXPECT_EQ(hand.controller->sortValue(), 5);

    world.Load(Board({"000000"}));
    world.Advance(0.25f);
    std::vector<TileSoldier*> soldiers = Soldiers();
    for (int position : {5, 4, 3, 2, 1, 0}) {
        ASSERT_TRUE(hand.shown());
        EXPECT_EQ(hand.hand()->position(), soldiers[static_cast<size_t>(position)]->transform().position() +
                                               hand.controller->handOffset);
        world.Tap(position, 0);
    }
    EXPECT_FALSE(hand.shown());
}

TEST(OnboardingTest, SoldiersOfAnUnfinishedBoardAreNotPointedAtLater) {
    BoardWorld world;
    Hand hand;
    world.Load(Board({"000"}));
    world.Advance(0.25f);
    world.Tap(2, 0);  // two listed soldiers are left when the next board replaces this one
    world.Load(Board({"000000"}));
    world.Advance(0.25f);
    std::vector<TileSoldier*> soldiers = Soldiers();
    ASSERT_TRUE(hand.shown());
    ASSERT_EQ(hand.controller->sortedList().size(), 6u);
    EXPECT_EQ(hand.hand()->position(), soldiers[5]->transform().position() + hand.controller->handOffset);
}

}  // namespace
}  // namespace board_test
