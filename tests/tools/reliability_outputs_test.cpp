// What a command writes only counts once it is written: with standard output or the trace on a device
// that takes nothing (/dev/full), every tool exits non-zero with one line that says so, instead of
// reporting success over a report nobody got. And the level list's entries reach the level checker as
// files, never as its options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

const std::string kLevels = COUNTERMARCH_FIXTURES "/reliability/levels";

struct Output {
    const char* name;
    std::string arguments;  // DIR stands for a scratch folder of the test
    const char* redirect;   // where standard output goes
};

void PrintTo(const Output& o, std::ostream* out) { *out << o.name; }

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class UnwritableOutput : public ::testing::TestWithParam<Output> {};

TEST_P(UnwritableOutput, FailsWithOneLine) {
    test_support::TempDir dir;
    std::string arguments = GetParam().arguments;
    for (size_t at; (at = arguments.find("DIR")) != std::string::npos;) arguments.replace(at, 3, dir.path().string());
    const std::string binary = std::string("COUNTERMARCH_REMOTE_CONFIG= \"") + COUNTERMARCH_BINARY + "\" ";
    ASSERT_EQ(test_support::RunProgram(binary + "save --save \"" + (dir / "save.db").string() +
                                       "\" set currentLevel int 3")
                  .exitCode,
              0);

    const auto run = test_support::RunProgram(binary + arguments + " > " + GetParam().redirect + " 2> \"" +
                                              (dir / "err").string() + "\"");
    const std::string err = Slurp(dir / "err");
    EXPECT_NE(run.exitCode, 0) << err;
    size_t said = 0;
    for (size_t at = 0; (at = err.find("could not be written", at)) != std::string::npos; ++at) ++said;
    EXPECT_EQ(said, 1u) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, UnwritableOutput,
    ::testing::Values(
        Output{"SaveList", "save --save DIR/save.db list", "/dev/full"},
        Output{"SaveGet", "save --save DIR/save.db get currentLevel", "/dev/full"},
        Output{"Demo", "demo --assets " COUNTERMARCH_SOURCE_ASSETS, "/dev/full"},
        Output{"CheckLevels", "check-levels " + kLevels + "/soak_001.json", "/dev/full"},
        Output{"SimTraceOnStandardOutput",
               "sim --save DIR/save.db --level " + kLevels + "/soak_001.json --taps '0,0 1,0 2,0'", "/dev/full"},
        Output{"SimTraceFile",
               "sim --save DIR/save.db --level " + kLevels + "/soak_001.json --taps '0,0 1,0 2,0' --trace /dev/full",
               "/dev/null"},
        Output{"Soak",
               "soak --levels 1 --level-config " + kLevels + "/level_config.json --solutions " + kLevels +
                   "/solutions.txt",
               "/dev/full"},
        Output{"LevelStats", "level-stats --plays 3 " + kLevels + "/soak_001.json", "/dev/full"}),
    [](const testing::TestParamInfo<Output>& info) { return std::string(info.param.name); });

TEST(LevelListEntries, ReachTheCheckerAsFilesNeverAsOptions) {
    // An entry that reads like an option of the checker, in a list named relative to where soak runs.
    test_support::TempDir dir;
    fs::copy_file(kLevels + "/soak_001.json", dir / "--budget=0.001");
    std::ofstream(dir / "list.json") << R"({"levelNoToLoopFrom": 1, "LevelSOList": ["--budget=0.001"]})";
    const auto run = test_support::RunProgram("cd \"" + dir.path().string() +
                                              "\" && COUNTERMARCH_REMOTE_CONFIG= \"" COUNTERMARCH_BINARY
                                              "\" soak --levels 1 --level-config list.json 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("winning taps for 1 of the listed levels"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("budget of 0 game seconds"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace reliability_test
