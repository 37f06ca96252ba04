// The window's command-line size and its turn to the game's orientation, and the benchmark's figures.
#include <gtest/gtest.h>

#include "frontend/common/frame_stats.h"
#include "frontend/common/window_size.h"

namespace frontend_test {
namespace {

TEST(WindowSize, ParsesWidthByHeightAndRefusesTheRest) {
    auto size = frontend::ParseWindowSize("540x960");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 540);
    EXPECT_EQ(size->height, 960);
    EXPECT_TRUE(frontend::ParseWindowSize("1920X1080"));
    for (const char* bad : {"", "540", "x960", "540x", "540x960x2", "-540x960", "54 0x960", "63x960",
                            "540x99999", "abcxdef", "1e3x960"})
        EXPECT_FALSE(frontend::ParseWindowSize(bad)) << bad;
}

TEST(WindowSize, TurnsToTheWantedOrientationOnly) {
    frontend::WindowSize tall{540, 960}, wide{960, 540}, square{700, 700};
    EXPECT_EQ(tall.Oriented(true).width, 540);
    EXPECT_EQ(tall.Oriented(false).width, 960);
    EXPECT_EQ(wide.Oriented(true).height, 960);
    EXPECT_EQ(wide.Oriented(false).height, 540);
    EXPECT_EQ(square.Oriented(false).width, 700);
}

TEST(FrameStats, MedianAndNearestRankPercentile) {
    frontend::FrameStats none;
    EXPECT_EQ(none.Median(), 0.0);
    frontend::FrameStats stats;
    for (int i = 100; i >= 1; --i) stats.Add(i);  // 1..100 ms, in any order
    EXPECT_EQ(stats.Median(), 50.0);
    EXPECT_EQ(stats.Percentile(99), 99.0);
    EXPECT_EQ(stats.Percentile(100), 100.0);
    EXPECT_EQ(stats.Percentile(0), 1.0);
    stats.Add(1000);  // one long frame moves the tail, not the median
    EXPECT_EQ(stats.Median(), 51.0);
    EXPECT_EQ(stats.Percentile(99.5), 1000.0);
}

}  // namespace
}  // namespace frontend_test
