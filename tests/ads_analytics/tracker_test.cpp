// The analytics tracker: custom events with their level, the echo switch and both milestone tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads_analytics/tracker.h"
#include "ads_fixture.h"
#include "core/save_manager.h"
#include "platform/log.h"
#include "platform/sdk/jsonl_analytics.h"
#include "support/temp_dir.h"

using Tracking::Tracker;

namespace {

// Drives the tracker through its public calls and checks what reaches the back ends. The milestone
// calls take no arguments: a test writes a count into the save manager, calls the tracker, then
// reads the app events from social(). Custom events go through Track and are read from analytics()
// with their parameters. The last test puts one file-writing back end in both slots and reads the
// file back. The runtime member is declared first, so it exists before the two singletons are
// fetched.
class TrackerTest : public ads_test::AdsTest {
  protected:
    engine::Runtime rt;
    Tracker* tracker = Tracker::I();
    Corvane::SaveManager* saves = Corvane::SaveManager::I();
};

TEST_F(TrackerTest, MilestoneTablesSendAppEventsOnlyOnTheirCounts) {
    struct Case {
        bool rewarded;
        int count;
        const char* expected;  // none: nothing sent
    };
    // Counts beside a milestone matter as much as the milestones: 40 sends while 41 does not, and
    // 25 sends while 26 does not.
    const Case cases[] = {
        {true, 0, nullptr},
        {true, 9, nullptr},
        {true, 11, nullptr},
        {true, 26, nullptr},
        {true, 1, "Watched 1 Rewarded Video"},
        {true, 25, "Watched 25 Rewarded Video"},
        {false, 4, nullptr},
        {false, 6, nullptr},
        {false, 9, nullptr},
        {false, 41, nullptr},
        {false, 40, "Watched 40 Fullscreen Video"},
        {false, 1, "Watched 1 Fullscreen Video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.rewarded ? "rewarded " : "interstitial ") + std::to_string(c.count));
        // Without this, an event sent for an earlier row would still be there when a row expects
        // none.
        social().Clear();
        engine::LogCapture log;
        if (c.rewarded) {
            saves->watchedRewardedCount = c.count;
            tracker->TrackWatchedRewarded();
            EXPECT_EQ(log.Count(engine::LogLevel::Info, "Tracking Watched Rewarded"), 1);
        } else {
            saves->watchedInterCount = c.count;
            tracker->TrackWatchedInterCount();
            EXPECT_TRUE(log.lines().empty());
        }
        if (c.expected)
            EXPECT_EQ(social().events(), std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(social().events().empty());
    }
    // Nothing remembers a milestone: the same count sends again.
    saves->watchedRewardedCount = 5;
    tracker->TrackWatchedRewarded();
    tracker->TrackWatchedRewarded();
    // Three, not two: the table's last row left "Watched 1 Fullscreen Video" in the recorder,
    // which is not cleared after the loop.
    EXPECT_EQ(social().events().size(), 3u);
}

TEST_F(TrackerTest, TrackSendsTheLevelAndEchoesOnlyWhenAsked) {
    engine::LogCapture log;
    tracker->Track("shop_opened");
    tracker->Track("boss", 7);
    tracker->Track("bought", engine::AnalyticsParams{{"item", std::string("hat")}});
    tracker->Track("room", engine::AnalyticsParams{{"level", std::string("cellar")}});
    EXPECT_TRUE(log.lines().empty());
    const auto& events = analytics().events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "shop_opened");
    EXPECT_EQ(events[0].params, (engine::AnalyticsParams{{"level", 1}}));
    EXPECT_EQ(events[1].params, (engine::AnalyticsParams{{"level", 7}}));
    EXPECT_EQ(events[2].params, (engine::AnalyticsParams{{"item", std::string("hat")}, {"level", 1}}));
    // The caller's own "level" stays as given.
    EXPECT_EQ(events[3].params, (engine::AnalyticsParams{{"level", std::string("cellar")}}));

    // The capture is still empty here, so the single line expected below can only come from the
    // next call.
    tracker->logsEnabled = true;
    tracker->Track("");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "tracking event ");
    EXPECT_EQ(analytics().events().back().name, "");
}

}  // namespace

namespace {

// The desktop back end serves both slots, so milestones land in the same file as the other events.
TEST_F(TrackerTest, AppEventsAndCustomEventsShareTheAnalyticsFile) {
    const test_support::TempDir dir("tracker");
    const auto path = dir / "analytics.jsonl";
    // The fixed clock keeps the written lines independent of when the test runs.
    auto file = std::make_shared<engine::JsonlAnalytics>(path, [] { return int64_t{1767225600}; });
    engine::Sdk::SetAnalytics(file);
    engine::Sdk::SetSocialEvents(file);
    // 40 is an interstitial milestone, so the call below sends an app event.
    saves->watchedInterCount = 40;
    tracker->Track("shop_opened", 3);
    tracker->TrackWatchedInterCount();
    // The local pointer and then the Sdk's slots let go of the back end before its file is read.
    file.reset();
    engine::Sdk::ResetToRecording();

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"name\":\"shop_opened\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"level\":3"), std::string::npos);
    // The match spans both fields, so they must be adjacent and in this order.
    EXPECT_NE(lines[1].find("\"event\":\"app_event\",\"name\":\"Watched 40 Fullscreen Video\""),
              std::string::npos);
}

}  // namespace
