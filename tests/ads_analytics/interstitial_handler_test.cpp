// The interstitial cadence: the countdown in game time, the persistent report number, stop and restart.
#include <gtest/gtest.h>

#include <limits>

#include "ads_analytics/interstitial_handler.h"
#include "ads_fixture.h"
#include "platform/log.h"

using Tracking::InterLogic;
using Tracking::InterstitialHandler;

namespace {

// Each test builds a handler in its own runtime, moves game time by hand and reads the outcome
// from the recorded analytics events, the log and the save store. Those back ends belong to the
// fixture rather than to the runtime, so a test can end one runtime, start another and still see
// what the first one reported. The handler's mode and period are set before the first step,
// because the countdown begins in that step.
class InterstitialTest : public ads_test::AdsTest {
  protected:
    InterstitialHandler* Make(engine::Runtime&, InterLogic logic, int period = 90) {
        engine::ConstructionScope scope;
        auto* handler = engine::CreateObject("Inter")->AddComponent<InterstitialHandler>();
        handler->interstitialLogic = logic;
        handler->interstitialCallPeriod = period;
        return handler;
    }
    std::vector<int> Reported() {
        std::vector<int> levels;
        // A show records a level_started and a level_completed with the same number, so keeping
        // one kind gives one entry per show.
        for (const auto& e : analytics().events())
            if (e.kind == "level_completed") levels.push_back(e.level);
        return levels;
    }
};

TEST_F(InterstitialTest, LoopReportsEveryPeriodOfGameTime) {
    engine::Runtime rt;
    engine::LogCapture log;
    InterstitialHandler* handler = Make(rt, InterLogic::IncrementalLoop);
    rt.Step(1.0f / 60);  // Start begins the countdown
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Inter counter has begun!"), 1);
    // With the first frame this makes about 89.52 s, just short of the period of 90; the next
    // second crosses it once.
    rt.Advance(89.5f);
    EXPECT_TRUE(analytics().events().empty());
    rt.Advance(1.0f);
    ASSERT_EQ(analytics().events().size(), 2u);
    EXPECT_EQ(analytics().events()[0], (engine::AnalyticsEvent{"level_started", 1, {}, {}}));
    EXPECT_EQ(analytics().events()[1], (engine::AnalyticsEvent{"level_completed", 1, {}, {}}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Inter has been shown! EventNo: 1"), 1);
    EXPECT_EQ(handler->interstitialCounter, 90);

    // The game stopped: the countdown stands still.
    engine::Time::setTimeScale(0.0f);
    // Long enough for two more reports if the countdown ran on unscaled time.
    rt.Advance(200.0f);
    EXPECT_EQ(Reported(), std::vector<int>{1});
    engine::Time::setTimeScale(1.0f);
    // Game time is now about 180.5 s, just past the second period, so exactly one number is added.
    rt.Advance(90.0f);
    EXPECT_EQ(Reported(), (std::vector<int>{1, 2}));
}

TEST_F(InterstitialTest, ManualTriggerNeverCountsAndNumbersContinueAcrossRestarts) {
    {
        engine::Runtime rt;
        Make(rt, InterLogic::ManualTrigger);
        rt.Advance(200.0f);
        EXPECT_TRUE(analytics().events().empty());
        InterstitialHandler::ShowInterWithTolvexEvents();
        InterstitialHandler::ShowInterWithTolvexEvents();
    }
    {
        engine::Runtime rt;  // the app again, with the same save store
        Make(rt, InterLogic::ManualTrigger);
        InterstitialHandler::ShowInterWithTolvexEvents();
    }
    EXPECT_EQ(Reported(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine::SaveStore::Current().GetInt("interLevelNo", 0), 3);
}

TEST_F(InterstitialTest, ASavedNumberAtTheLargestIntStaysThereInsteadOfOverflowing) {
    engine::Runtime rt;
    // The store holds the last number reported, so the next show would have to add one to the
    // largest int.
    engine::SaveStore::Current().SetInt("interLevelNo", std::numeric_limits<int>::max());
    InterstitialHandler::ShowInterWithTolvexEvents();
    EXPECT_EQ(Reported(), std::vector<int>{std::numeric_limits<int>::max()});
    EXPECT_EQ(engine::SaveStore::Current().GetInt("interLevelNo", 0), std::numeric_limits<int>::max());
}

TEST_F(InterstitialTest, StopBeforeAnyStartDoesNothingAndStopDuringTheCountdownEndsIt) {
    engine::Runtime rt;
    engine::LogCapture log;
    InterstitialHandler* manual = Make(rt, InterLogic::ManualTrigger, 10);
    manual->StopInterCycle();
    EXPECT_TRUE(log.lines().empty());

    InterstitialHandler* looping = Make(rt, InterLogic::IncrementalLoop, 10);
    rt.Step(1.0f / 60);
    rt.Advance(5.0f);
    looping->StopInterCycle();
    // Uninterrupted, 35 s at a period of 10 would have given three reports.
    rt.Advance(30.0f);
    EXPECT_TRUE(Reported().empty());
    EXPECT_FALSE(looping->cycleRunning());
}

}  // namespace
