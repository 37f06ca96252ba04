// A FIFO where a command expects a file (a level, the level list, the solutions, the remote values, the
// save, a sound) is refused with a line that names it, and the command ends by itself: nothing waits
// for a writer that never comes. A run that hangs is cut off by `timeout` and fails the case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

const std::string kLevels = COUNTERMARCH_FIXTURES "/reliability/levels";

struct FifoInput {
    const char* name;
    const char* fifo;         // where the FIFO goes, under a copy of the assets in the scratch folder
    std::string arguments;    // ASSETS stands for that copy, FIFO for the FIFO's path
    int exitCode;             // a refused command input is 2; a game that plays on without it ends with 0
    const char* says = "not a regular file";
};

void PrintTo(const FifoInput& c, std::ostream* out) { *out << c.name; }

class FifoInputs : public ::testing::TestWithParam<FifoInput> {};

TEST_P(FifoInputs, AreRefusedWithALineAndNothingWaits) {
    test_support::TempDir dir;
    const fs::path assets = dir / "assets";
    fs::copy(COUNTERMARCH_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const fs::path fifo = assets / GetParam().fifo;
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    std::string arguments = GetParam().arguments;
    auto replace = [&](const std::string& what, const std::string& with) {
        for (size_t at; (at = arguments.find(what)) != std::string::npos;) arguments.replace(at, what.size(), with);
    };
    replace("ASSETS", assets.string());
    replace("FIFO", fifo.string());
    const auto run = test_support::RunProgram("cd \"" + dir.path().string() +
                                              "\" && COUNTERMARCH_REMOTE_CONFIG= timeout 60 \"" COUNTERMARCH_BINARY
                                              "\" " + arguments + " 2>&1");
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out;
    EXPECT_NE(run.out.find(fifo.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(GetParam().says), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FifoInputs,
    ::testing::Values(
        FifoInput{"CheckLevelsFile", "levels/level_001.json", "check-levels --assets ASSETS FIFO", 1},
        FifoInput{"CheckLevelsList", "config/level_config.json", "check-levels --assets ASSETS", 2},
        FifoInput{"DemoList", "config/level_config.json", "demo --assets ASSETS", 2},
        FifoInput{"SoakList", "level_list.json", "soak --assets ASSETS --levels 1 --level-config FIFO", 2},
        FifoInput{"SoakSolutions", "solutions.txt",
                  "soak --levels 1 --level-config " + kLevels + "/level_config.json --solutions FIFO", 2},
        FifoInput{"SimLevel", "level.json", "sim --assets ASSETS --trace /dev/null --level FIFO", 2},
        FifoInput{"SimLevelList", "level_list.json", "sim --assets ASSETS --trace /dev/null --level-config FIFO",
                  2},
        FifoInput{"SimRemoteValues", "remote.json",
                  "sim --assets ASSETS --trace - --max-seconds 2 --remote-config FIFO", 0, "is not a file"},
        FifoInput{"SimSave", "save.db", "sim --assets ASSETS --trace - --max-seconds 2 --save FIFO", 0},
        FifoInput{"SimSound", "sounds/click.wav", "sim --assets ASSETS --trace - --max-seconds 3 --taps 0,0", 0}),
    [](const testing::TestParamInfo<FifoInput>& info) { return std::string(info.param.name); });

// The tools read the level list as the game does: a list over 1 MiB is refused, not read whole.
TEST(LevelListLimits, AListOverOneMebibyteIsRefusedByEveryTool) {
    test_support::TempDir dir;
    const fs::path assets = dir / "assets";
    fs::copy(COUNTERMARCH_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const fs::path list = assets / "config" / "level_config.json";
    {
        std::ifstream in(list);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(list) << text << std::string(2 * 1024 * 1024, ' ');
    }
    for (const std::string& tool :
         std::vector<std::string>{"check-levels --assets", "demo --assets", "level-stats --assets"}) {
        SCOPED_TRACE(tool);
        const auto run = test_support::RunProgram("COUNTERMARCH_REMOTE_CONFIG= timeout 60 \"" COUNTERMARCH_BINARY
                                                  "\" " + tool + " \"" + assets.string() + "\" 2>&1");
        EXPECT_EQ(run.exitCode, 2) << run.out;
        EXPECT_NE(run.out.find(list.string() + ": file is larger than 1 MiB"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace reliability_test
