// The level checker's search in this process: it finds what the forked search (a child process per
// tap) finds, and a board whose walks outlast the usual gaps gets the gaps its walks need.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/shared/winning_taps.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(COUNTERMARCH_FIXTURES) / "sim";
const fs::path kAssets = COUNTERMARCH_SOURCE_ASSETS;

app::LevelCheck Check(const fs::path& level, app::LevelCheckOptions::Branching branching, bool seekLoss) {
    app::LevelCheckOptions options;
    options.assetsDir = kAssets;
    options.branching = branching;
    options.seekLoss = seekLoss;
    return app::CheckLevel(level, options);
}

struct SameSearchCase {
    const char* name;
    fs::path level;
    bool seekLoss;
    app::LevelCheck::Outcome outcome;
};

class SameSearch : public testing::TestWithParam<SameSearchCase> {};

TEST_P(SameSearch, AsTheForkedOne) {
    using Branching = app::LevelCheckOptions::Branching;
    const auto& c = GetParam();
    const app::LevelCheck forked = Check(c.level, Branching::Fork, c.seekLoss);
    const app::LevelCheck here = Check(c.level, Branching::Replay, c.seekLoss);
    EXPECT_EQ(forked.outcome, c.outcome) << forked.error;
    EXPECT_EQ(here.outcome, forked.outcome) << here.error;
    EXPECT_EQ(here.taps, forked.taps);
    EXPECT_EQ(here.gap, forked.gap);
    EXPECT_EQ(here.states, forked.states);
    EXPECT_EQ(here.simulatedSeconds, forked.simulatedSeconds);
}

// A spawner's deliveries, a level that cannot be won, a loss sought, and a shipped level whose first
// gap is too short and whose search turns back from a board that leads nowhere.
INSTANTIATE_TEST_SUITE_P(
    Levels, SameSearch,
    testing::Values(
        SameSearchCase{"Spawner", kFixtures / "spawner.json", false, app::LevelCheck::Outcome::Winnable},
        SameSearchCase{"LastAttacker", kFixtures / "last_attacker.json", false,
                       app::LevelCheck::Outcome::NotWinnable},
        SameSearchCase{"BarFullLoss", kFixtures / "bar_full.json", true, app::LevelCheck::Outcome::Winnable},
        SameSearchCase{"ShippedLevel4", kAssets / "levels" / "level_004.json", false,
                       app::LevelCheck::Outcome::Winnable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckLevelSearch, AWalkLongerThanTheUsualGapsGetsTheGapItNeeds) {
    // Four soldiers at the far end of a winding corridor of 36 tiles: each walk takes over 5 s.
    const fs::path level = kFixtures / "long_walk.json";
    app::LevelCheckOptions options;
    options.assetsDir = kAssets;
    const app::LevelCheck check = app::CheckLevel(level, options);
    ASSERT_EQ(check.outcome, app::LevelCheck::Outcome::Winnable) << check.error;
    EXPECT_GT(check.gap, options.maxGap);
    EXPECT_EQ(check.taps.size(), 4u);

    // With the gaps held to the usual ones, the search says why it stopped.
    options.gapsFromWalks = false;
    const app::LevelCheck capped = app::CheckLevel(level, options);
    EXPECT_EQ(capped.outcome, app::LevelCheck::Outcome::NotWinnable);
    EXPECT_TRUE(capped.walkLongerThanGap);
    EXPECT_FALSE(capped.budgetSpent);
    EXPECT_EQ(capped.largestGap, options.maxGap);
}

}  // namespace
