// `countermarch demo` run as a program: the first three shipped levels are won with the checker's taps,
// and the account tells the taps, the merges, the falls and each level's reward.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/program_run.h"

namespace {

TEST(Demo, WinsTheFirstThreeLevelsAndTellsHow) {
    const std::string command =
        std::string(COUNTERMARCH_BINARY) + " demo --assets '" + COUNTERMARCH_SOURCE_ASSETS + "' 2>&1";
    const auto [exitCode, out] = test_support::RunProgram(command);
    EXPECT_EQ(exitCode, 0) << out;

    EXPECT_TRUE(std::regex_search(out, std::regex(R"(\n0\.50 s  tap \(\d+, \d+\): walks \d+ tiles?\n)")))
        << out;
    EXPECT_TRUE(
        std::regex_search(out, std::regex(R"(\d+\.\d\d s  merge [-+x/]\d [-+x/]\d [-+x/]\d = \d+\n)")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(s  enemy \(0, 0\) falls\n)"))) << out;
    for (int level = 1; level <= 3; ++level)
        EXPECT_TRUE(
            std::regex_search(out, std::regex("\nlevel " + std::to_string(level) + " won, \\+\\d+ gold\n")))
            << out;
    EXPECT_NE(out.find("3 of 3 levels won"), std::string::npos) << out;
}

}  // namespace
