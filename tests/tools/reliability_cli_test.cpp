// Numbers on the command line stay within sane ranges: a value no run can mean (a time limit of 1e30
// seconds, a tap gap that is not a number, a tile beyond the largest board) is refused with exit status 2
// and a line naming the option, before anything runs. (A run the limits would have let through is kept
// to two game seconds where the case allows it.)
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/program_run.h"

namespace reliability_test {
namespace {

struct Refusal {
    const char* arguments;
    const char* named;  // what the message must name
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.arguments; }

class CommandLineNumbers : public ::testing::TestWithParam<Refusal> {};

TEST_P(CommandLineNumbers, AreRefusedOutsideTheirRange) {
    const Refusal& r = GetParam();
    const std::string command =
        std::string("COUNTERMARCH_REMOTE_CONFIG= \"") + COUNTERMARCH_BINARY + "\" " + r.arguments + " 2>&1";
    const auto [exitCode, out] = test_support::RunProgram(command);
    EXPECT_EQ(exitCode, 2) << out;
    EXPECT_NE(out.find(r.named), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Sim, CommandLineNumbers,
    ::testing::Values(Refusal{"sim --trace /dev/null --max-seconds 1e30", "--max-seconds"},
                      Refusal{"sim --trace /dev/null --max-seconds nan", "--max-seconds"},
                      Refusal{"sim --trace /dev/null --max-seconds -5", "--max-seconds"},
                      Refusal{"sim --trace /dev/null --max-seconds 2 --tap-gap 1e30 --taps 1,0", "--tap-gap"},
                      Refusal{"sim --trace /dev/null --max-seconds 2 --tap-gap nan --taps 1,0", "--tap-gap"},
                      Refusal{"sim --trace /dev/null --max-seconds 2 --tap-gap 0 --taps 1,0", "--tap-gap"},
                      Refusal{"sim --trace /dev/null --max-seconds 2 --taps 20,0", "20,0"},
                      Refusal{"sim --trace /dev/null --max-seconds 2 --taps 0,2147483647", "0,2147483647"},
                      Refusal{"sim --trace /dev/null --max-seconds 2 --taps 99999999999,0",
                              "99999999999,0"}));

INSTANTIATE_TEST_SUITE_P(Soak, CommandLineNumbers,
                         ::testing::Values(Refusal{"soak --levels 0", "--levels"},
                                           Refusal{"soak --levels 1000001", "--levels"},
                                           Refusal{"soak --seed -1", "--seed"}));

// The window's wait before its screenshot takes the sim's range of seconds (a build without a window
// refuses the option itself).
INSTANTIATE_TEST_SUITE_P(Window, CommandLineNumbers,
                         ::testing::Values(Refusal{"--after 1e30", "--after"}, Refusal{"--after inf", "--after"},
                                           Refusal{"--after nan", "--after"}, Refusal{"--after -1", "--after"}));

INSTANTIATE_TEST_SUITE_P(Workers, CommandLineNumbers,
                         ::testing::Values(Refusal{"check-levels -j 0", "not in range 1 to 1024"},
                                           Refusal{"level-stats --jobs 0", "not in range 1 to 1024"}));

}  // namespace
}  // namespace reliability_test
