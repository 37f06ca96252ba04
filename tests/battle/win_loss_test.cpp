// The win-and-loss counts: attackers per colour, the last-chance loss, a win whose fight also takes the
// attacker, counts lowered after a win, and the debug listing.
#include <gtest/gtest.h>

#include <vector>

#include "matchbar/bar_world.h"

namespace bar_test {
namespace {

using Corvane::Core::GameEvents;

TEST(EnoughSoldierChecker, AttackersAreTheThreesOfEveryColour) {
    struct Case {
        std::vector<std::pair<int, int>> colours;  // colour, soldiers
        int attackers;
    };
    const std::vector<Case> cases = {
        {{{A, 7}, {B, 3}}, 3},
        {{{A, 2}}, 0},
        {{{C, 3}, {A, 2}, {B, 6}}, 3},
        {{}, 0},
    };
    for (const Case& c : cases) {
        BarWorld w;
        for (auto [colour, n] : c.colours)
            for (int k = 0; k < n; ++k) w.checker->AddSoldierCount(colour);
        GameEvents::AfterAllLevelSpawned.Invoke();
        EXPECT_EQ(w.checker->CurrentAttackerCount, c.attackers);
    }
}

TEST(EnoughSoldierChecker, TheLastAttackerFallingWithEnemiesLeftLosesUnlessAColourCanStillMatch) {
    for (int leftOver : {2, 3}) {
        BarWorld w;
        w.LoadEnemies({{40}});
        for (int k = 0; k < leftOver; ++k) w.checker->AddSoldierCount(B);
        w.checker->CurrentAttackerCount = 3;
        engine::LogCapture log;
        // Three merged soldiers fall to the enemy, one after the other.
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(w.Finished()) << "fall " << k;
            TileSoldier* s = w.Fighter(5);
            BarWorld::Facade(s)->GetHealthController()->TakeDamage(40);
            w.Advance(kFrame);
        }
        const bool lost = leftOver < 3;
        EXPECT_EQ(w.Finished(), lost) << leftOver;
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "Level Failed"), lost ? 1 : 0);
        EXPECT_EQ(w.gameFailedEvents, 0);  // this loss does not go through the bar's channel
        EXPECT_EQ(w.AnalyticsCount("level_failed"), lost ? 1 : 0);
        // The count is spent: a later fall checks nothing.
        BarWorld::Facade(w.Fighter(5))->GetHealthController()->TakeDamage(40);
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "Level Failed"), lost ? 1 : 0);
        EXPECT_EQ(w.checker->CurrentAttackerCount, -1);
    }
}

// Six soldiers of a colour reckon as two attackers; a merge of four (three in the bar and one in the
// extra slot) leaves two, which form none. When the one attacker falls the level is lost, not left open.
TEST(EnoughSoldierChecker, AMergeOfFourCountsOneAttackerFewerSoTheLevelStillEnds) {
    BarWorld w;
    w.LoadEnemies({{100}});
    TileSoldier* a1 = w.Soldier(A);
    TileSoldier* a2 = w.Soldier(A);
    std::vector<TileSoldier*> others{w.Soldier(B), w.Soldier(C), w.Soldier(D), w.Soldier(E)};
    TileSoldier* a3 = w.Soldier(A);
    TileSoldier* extra = w.Soldier(A);
    w.Soldier(A), w.Soldier(A);  // still on the board
    GameEvents::AfterAllLevelSpawned.Invoke();
    ASSERT_EQ(w.checker->CurrentAttackerCount, 2);

    w.Fill({a1, a2, others[0], others[1], others[2], others[3]});
    w.Arrive(a3);
    w.Advance(0.1f);
    w.Arrive(extra);  // the bar is full: the extra slot
    w.Advance(0.12f);
    EXPECT_EQ(w.checker->CountOf(A), 2);
    EXPECT_EQ(w.checker->CurrentAttackerCount, 1);

    engine::LogCapture log;
    w.Advance(6.0f);  // the merge, the walk, and a 4 against the 100
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Level Failed"), 1);
    EXPECT_TRUE(w.Finished());
}

TEST(EnoughSoldierChecker, AWinWhoseFightAlsoTakesTheAttackerIsAWin) {
    BarWorld w;
    w.LoadEnemies({{7}});
    w.checker->AddSoldierCount(A);
    w.checker->CurrentAttackerCount = 1;
    TileSoldier* s = w.Fighter(7);
    s->transform().setPosition(w.Enemy(0, 0)->transform().position() - engine::Vec3(0.0f, 0.0f, 0.5f));
    engine::Ref<TileSoldier> soldier(s);
    BarWorld::Facade(s)->GetTileSoldierAttackController()->Attack();
    w.Advance(0.3f);
    EXPECT_FALSE(soldier);
    EXPECT_EQ(w.gameSuccessEvents, 1);
    EXPECT_TRUE(w.checker->elementCount.empty());
    EXPECT_FALSE(w.Finished());
    w.Advance(1.0f);
    EXPECT_TRUE(w.Finished());
    EXPECT_EQ(w.AnalyticsCount("level_completed"), 1);
    EXPECT_EQ(w.AnalyticsCount("level_failed"), 0);

    // A match that completes after the win lowers a colour the win has cleared: nothing is created.
    w.checker->RemoveSoldierCount(A);
    EXPECT_TRUE(w.checker->elementCount.empty());
}

TEST(EnoughSoldierChecker, DebugListingInTheOrderColoursCameIn) {
    BarWorld w;
    for (int k = 0; k < 4; ++k) w.checker->AddSoldierCount(C);
    w.checker->AddSoldierCount(A);
    engine::LogCapture log;
    w.checker->Check();
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].text, "Dictionary Contents:");
    EXPECT_EQ(log.lines()[1].text, "Key: 2, Value: 4");
    EXPECT_EQ(log.lines()[2].text, "Key: 0, Value: 1");
}

}  // namespace
}  // namespace bar_test
