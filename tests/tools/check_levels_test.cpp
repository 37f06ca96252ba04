// `countermarch check-levels` run as a program: every shipped level is proven winnable (one test per
// level, so they share the machine's cores; the winning orders docs/levels.csv holds are replayed, and a
// level whose order no longer wins is searched), a proof replays to a win through `countermarch sim`,
// and an unwinnable or invalid level fails with its line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

test_support::ProgramRunWithErrors Countermarch(const std::string& args) {
    return test_support::RunProgramKeepingErrors(std::string(COUNTERMARCH_BINARY) + " " + args);
}

const std::string kAssets = COUNTERMARCH_SOURCE_ASSETS;
const std::string kProofs = (fs::path(COUNTERMARCH_SOURCE_ASSETS).parent_path() / "docs" / "levels.csv").string();

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The shipped level files in play order.
std::vector<fs::path> ShippedLevels() {
    const fs::path config = fs::path(kAssets) / "config" / "level_config.json";
    std::ifstream in(config);
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    std::vector<fs::path> out;
    if (list.is_discarded() || !list.contains("LevelSOList")) return out;
    for (const auto& entry : list["LevelSOList"])
        out.push_back((config.parent_path() / entry.get<std::string>()).lexically_normal());
    return out;
}

const std::regex kWinnable(
    R"(^level (\d+) \((.+)\): winnable in (\d+) taps at gap (\d+\.\d) s: ((\d+,\d+ ?)+)\n$)");

class ShippedLevel : public testing::TestWithParam<size_t> {};

TEST_P(ShippedLevel, IsProvenWinnable) {
    const std::vector<fs::path> levels = ShippedLevels();
    ASSERT_LT(GetParam(), levels.size());
    const fs::path level = levels[GetParam()];
    const test_support::ProgramRunWithErrors r = Countermarch("check-levels --jobs 1 --assets '" + kAssets + "' --proofs '" + kProofs +
                                  "' " + Quoted(level));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out, m, kWinnable)) << r.out << r.err;
    EXPECT_EQ(m[2].str(), level.string());
    EXPECT_GT(std::stoi(m[3].str()), 0);
}

// The curve has a hundred levels; each gets its own test.
INSTANTIATE_TEST_SUITE_P(CheckLevels, ShippedLevel, testing::Range<size_t>(0, 100),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

TEST(CheckLevels, TheShippedListHasTheCurve) {
    const std::vector<fs::path> levels = ShippedLevels();
    ASSERT_EQ(levels.size(), 100u);
    for (const auto& l : levels) EXPECT_TRUE(fs::exists(l)) << l;
    // The first level is the onboarding: three soldiers on one line; the largest boards reach 18.
    int widest = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::ifstream in(levels[i]);
        nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(level.is_discarded()) << levels[i];
        const auto& lines = level["LevelSoldierDataColumn"];
        const int size = static_cast<int>(lines.size() + lines[0]["LevelSoldierDataRowList"].size());
        widest = std::max(widest, size);
        if (i == 0) {
            int soldiers = 0;
            for (const auto& line : lines)
                for (const auto& cell : line["LevelSoldierDataRowList"])
                    if (cell["itemData"].value("itemType", "Soldier") == "Soldier" &&
                        !cell["itemData"].value("close", true))
                        ++soldiers;
            EXPECT_EQ(soldiers, 3);
        }
    }
    EXPECT_EQ(widest, 18);
    // After the last level, play loops over the second half of the curve, not back to the onboarding.
    std::ifstream in(fs::path(kAssets) / "config" / "level_config.json");
    const int loopFrom = nlohmann::json::parse(in, nullptr, false).value("levelNoToLoopFrom", 0);
    EXPECT_GT(loopFrom, 30);
    EXPECT_LT(loopFrom, 60);
}

TEST(CheckLevels, AHeavySceneSpendsTheBudgetAsWorkAndSaysSo) {
    // Four hundred enemies at the int limit: the game seconds alone would let the search run for long.
    const fs::path level = fs::path(COUNTERMARCH_FIXTURES) / "levels" / "heavy_enemies.json";
    const test_support::ProgramRunWithErrors r = Countermarch("check-levels --jobs 1 --budget 60 --assets '" + kAssets + "' " + Quoted(level));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(NOT winnable \(searched \d+ states\))"))) << r.out;
    EXPECT_TRUE(std::regex_search(
        r.err, std::regex(R"(level 1: the search stopped at its budget of work \(60 game seconds of a scene of 400 )"
                          R"(objects; this level's scene holds \d{4,}\))")))
        << r.err;
}

TEST(CheckLevels, AKnownOrderThatNoLongerWinsIsSearchedAndABadProofsFileRefused) {
    const fs::path fixtures = fs::path(COUNTERMARCH_FIXTURES) / "sim";
    // win.json's row holds a losing order: one tap.
    test_support::TempDir temp("proofs");
    const fs::path& dir = temp.path();
    std::ifstream header(kProofs);
    std::string columns;
    std::getline(header, columns);
    std::ofstream(dir / "proofs.csv") << columns << "\n"
                                      << "1,win.json,measured,3x2,1x1,5,3,1,0,0,2,+x,1.0,1,3,10,10,1.000,0,0,0,\"1,0\"\n";
    const test_support::ProgramRunWithErrors r = Countermarch("check-levels --jobs 1 --assets '" + kAssets + "' --proofs " +
                                  Quoted(dir / "proofs.csv") + " " + Quoted(fixtures / "win.json"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out, m, kWinnable)) << r.out;
    EXPECT_EQ(m[3].str(), "3");

    std::ofstream(dir / "bad.csv") << "level,file\n";
    const test_support::ProgramRunWithErrors bad = Countermarch("check-levels --jobs 1 --assets '" + kAssets + "' --proofs " +
                                    Quoted(dir / "bad.csv") + " " + Quoted(fixtures / "win.json"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--proofs: "), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("is not a level-stats CSV file"), std::string::npos) << bad.err;
}

TEST(CheckLevels, AProofReplaysToAWinThroughTheSimCommand) {
    const fs::path level = fs::path(COUNTERMARCH_FIXTURES) / "sim" / "spawner.json";
    const test_support::ProgramRunWithErrors check = Countermarch("check-levels --jobs 1 --assets '" + kAssets + "' " + Quoted(level));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(check.out, m, kWinnable)) << check.out << check.err;
    const test_support::ProgramRunWithErrors replay = Countermarch("sim --assets '" + kAssets + "' --level " + Quoted(level) +
                                       " --tap-gap " + m[4].str() + " --taps '" + m[5].str() + "'");
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_NE(replay.out.find(R"("event":"end","result":"won")"), std::string::npos) << replay.out;
}

TEST(CheckLevels, UnwinnableAndInvalidLevelsFail) {
    const fs::path fixtures = fs::path(COUNTERMARCH_FIXTURES) / "sim";
    const test_support::ProgramRunWithErrors r = Countermarch("check-levels --jobs 2 --assets '" + kAssets + "' " +
                                  Quoted(fixtures / "last_attacker.json") + " " +
                                  Quoted(fixtures / "invalid.json") + " " + Quoted(fixtures / "win.json"));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    std::istringstream lines(r.out);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_TRUE(std::regex_match(
        first, std::regex(R"(level 1 \(.*last_attacker\.json\): NOT winnable \(searched \d+ states\))")))
        << first;
    EXPECT_TRUE(std::regex_match(
        second, std::regex(R"(level 2 \(.*invalid\.json\): .*invalid\.json: .*soldierData\.value: .*)")))
        << second;
    EXPECT_TRUE(std::regex_match(third + "\n", kWinnable)) << third;
}

// The reach check looks at the screens given and names the first on which a soldier takes no click. This
// board's first line lies under the ability buttons unless the screen is tall enough to leave room.
TEST(CheckLevels, ScreensChooseWhereEverySoldierMustTakeAClick) {
    const fs::path level = fs::path(COUNTERMARCH_FIXTURES) / "reliability" / "first_line_under_the_ability_buttons.json";
    const std::string refusal = level.string() +
                                ": tile (1, 0) lies under AddCollectTileButton, tile (3, 0) lies under "
                                "InstantAddButton at 1200x900; move the board with cameraOffset";
    struct Case {
        const char* screens;
        int exitCode;
        const char* said;  // on standard output, or on standard error for a refused option
    };
    const Case cases[] = {
        {"400x2000", 1, "NOT winnable (searched "},  // every soldier takes a click: searched
        {"400x2000,1200x900", 1, refusal.c_str()},
        {"1200x900,400x2000", 1, refusal.c_str()},
        {"400x2000,12x900", 2, "countermarch check-levels: --screens: \"12x900\" is not WIDTHxHEIGHT (64 to 16384 pixels)"},
        {"400x2000;1200x900", 2, "is not WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        const test_support::ProgramRunWithErrors r = Countermarch("check-levels --jobs 1 --budget 30 --screens '" +
                                                                  std::string(c.screens) + "' " + Quoted(level));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.screens << "\n" << r.out << r.err;
        const std::string& stream = c.exitCode == 2 ? r.err : r.out;
        EXPECT_NE(stream.find(c.said), std::string::npos) << c.screens << "\n" << r.out << r.err;
        if (std::string(c.said) != refusal) {
            EXPECT_EQ(r.out.find("lies under"), std::string::npos) << r.out;
        }
    }
}

}  // namespace
