// The soak in the suite: `countermarch soak --levels 50` on five fixture levels, with the level checker's
// winning taps for them from the fixtures. It must play every level without a crash or a level that
// never ends, find the same objects and tweens at every return to a level, and keep its peak memory
// within 5% between level 25 and level 50. The reader of the checker's lines is tested on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_host.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/soak/soak_runner.h"
#include "tools/soak/soak_solutions.h"

namespace reliability_test {
namespace {

TEST(SoakSolutions, TheCheckersWinningLinesAreReadAndEverythingElseIsSkipped) {
    std::istringstream in(
        "# a comment\n"
        "level 1 (assets/levels/level_001.json): winnable in 3 taps at gap 1.5 s: 1,0 2,1 0,0\n"
        "level 2 (assets/levels/level_002.json): NOT winnable (searched 12 states)\n"
        "level 3 (assets/levels/level_003.json): winnable in 1 taps at gap 2.0 s: 4,x\n"
        "level 4 (assets/levels/level_004.json): assets/levels/level_004.json: LevelSoldierDataColumn: "
        "missing\n"
        "level 12 (a (b).json): winnable in 1 taps at gap 3.0 s: 19,19\n");
    auto solutions = app::ParseCheckLevelsOutput(in);
    ASSERT_EQ(solutions.size(), 2u);
    ASSERT_TRUE(solutions.count(0));
    EXPECT_FLOAT_EQ(solutions[0].gap, 1.5f);
    ASSERT_EQ(solutions[0].taps.size(), 3u);
    EXPECT_EQ(solutions[0].taps[1].x, 2);
    EXPECT_EQ(solutions[0].taps[1].y, 1);
    ASSERT_TRUE(solutions.count(11));
    EXPECT_EQ(solutions[11].taps[0].x, 19);
}

// The first thing the soak found: the engine's default audio output records every play (tests read it),
// and a headless run that installed the real services kept it, so a long session grew by every sound.
TEST(RealServices, KeepNoRecordOfTheSoundsTheyPlay) {
    namespace fs = std::filesystem;
    const test_support::TempDir temp("reliability-sounds");
    const fs::path& dir = temp.path();
    engine::Log::SetStderrEnabled(false);
    engine::Audio::SetOutput(nullptr);
    ASSERT_NE(engine::Audio::recorder(), nullptr);
    {
        app::GameHost host({.assetsDir = COUNTERMARCH_SOURCE_ASSETS, .savePath = (dir / "save.db").string()});
        host.Start();
        EXPECT_EQ(engine::Audio::recorder(), nullptr);
        host.Advance(2.0f);
    }
    // Tests after it find the recording output again.
    EXPECT_NE(engine::Audio::recorder(), nullptr);
    engine::Log::SetStderrEnabled(true);
}

TEST(Soak, MemoryGrowthIsJudgedOnlyWhereItTellsOfTheGame) {
#if defined(__SANITIZE_ADDRESS__)
    const bool sanitized = true;
#else
    const bool sanitized = false;
#endif
    struct Case {
        const char* options;
        bool judged;  // in a sanitizer build
    };
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"quarantine_size_mb=8", false},
                          Case{"quarantine_size_mb=01", false},
                          Case{"malloc_context_size=4:quarantine_size_mb=0", true},
                          Case{"quarantine_size_mb=0,detect_leaks=1", true}}) {
        SCOPED_TRACE(c.options ? c.options : "unset");
        EXPECT_EQ(app::MemoryGrowthIsJudged(c.options), c.judged || !sanitized);
    }
}

TEST(Soak, FiftyLevelsBackToBack) {
    // Five short levels of the fixtures with the checker's taps for them: the shipped levels change as the
    // game is tuned, and the suite has no time for their longer fights. Under AddressSanitizer the freed
    // memory it holds back is let go at once, so that the peak shows what the game itself keeps.
    const std::string levels = COUNTERMARCH_FIXTURES "/reliability/levels";
    const std::string command =
        std::string("COUNTERMARCH_REMOTE_CONFIG= ASAN_OPTIONS=quarantine_size_mb=0:") +
        "malloc_context_size=4 \"" + COUNTERMARCH_BINARY + "\" soak --levels 50 --seed 3 --level-config \"" +
        levels + "/level_config.json\" --solutions \"" + levels + "/solutions.txt\" 2>&1";
    const auto [exitCode, out] = test_support::RunProgram(command);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("levels played 50: "), std::string::npos) << out;
    EXPECT_NE(out.find(" 0 abandoned; crashes 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" checked, 0 with other counts\n"), std::string::npos) << out;
    EXPECT_NE(out.find("at level 25, "), std::string::npos) << out;
    EXPECT_NE(out.find("checker's taps on 25 odd levels: 25 won"), std::string::npos) << out;
    EXPECT_NE(out.find("soak passed\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace reliability_test
