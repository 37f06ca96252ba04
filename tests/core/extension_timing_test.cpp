// Extension's delayed task, remapping and tween stopping.
#include <gtest/gtest.h>

#include <cmath>

#include "core_test_support.h"
#include "ext/extension.h"
#include "platform/tween/tweens.h"

namespace {

// Drives the Extension helpers by moving the runtime's clock by hand, so delays and tweens are
// checked without real waiting. Host is an empty component that the tasks and tweens are tied to,
// and its object's life decides whether a pending task still runs. Remap is plain arithmetic and
// is tested without a runtime.
class Host : public engine::Behaviour {};

class ExtensionTimingTest : public core_test::CoreTest {
  protected:
    // Created after the base class has built the runtime, which must exist before any object can
    // be made.
    Host* host = engine::CreateObject("host")->AddComponent<Host>();
};

TEST(ExtensionRemap, MapsLinearlyWithoutClamping) {
    struct Case {
        float value, from1, to1, from2, to2, expected;
    };
    // The first case has a falling target range: 4.5 is halfway from 0 to 9, so the result is
    // halfway from 4 to 0, which is 2. The last lies below its source range and gives about 9.57,
    // under the lower bound of 10.
    const Case cases[] = {
        {4.5f, 0, 9, 4, 0, 2.0f},
        {18, 4, 18, 10, 13, 13.0f},
        {20, 4, 18, 10, 13, 10.0f + 16.0f / 14.0f * 3.0f},  // about 13.43: beyond the range
        {2, 4, 18, 10, 13, 10.0f - 2.0f / 14.0f * 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Extension::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected, 1e-5f) << c.value;
    EXPECT_NEAR(Extension::Remap(20, 4, 18, 10, 13), 13.43f, 0.005f);
}

TEST_F(ExtensionTimingTest, RunCallsTheTaskOnceAfterTheDelayInGameTime) {
    int calls = 0;
    engine::Time::setTimeScale(0.5f);
    Extension::Run(host, 0.5f, [&] { ++calls; });
    rt.Advance(0.9f);  // 0.45 s of game time
    EXPECT_EQ(calls, 0);
    // Brings game time to (0.9 + 0.2) * 0.5 = 0.55 s, just past the delay of 0.5 s.
    rt.Advance(0.2f);
    EXPECT_EQ(calls, 1);
    rt.Advance(2.0f);
    EXPECT_EQ(calls, 1);
}

// Even a zero delay does not call the task inside Run, so the caller can finish its own work
// first.
TEST_F(ExtensionTimingTest, RunWithNoDelayWaitsForTheNextStep) {
    int calls = 0;
    Extension::Run(host, 0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    rt.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
}

TEST_F(ExtensionTimingTest, RunStopsWithItsComponentsObject) {
    int calls = 0;
    Extension::Run(host, 0.5f, [&] { ++calls; });
    rt.Advance(0.2f);
    // Deactivating drops the pending task for good; reactivating does not resume it, although the
    // time that follows is well beyond the delay.
    host->gameObject().SetActive(false);
    rt.Advance(0.1f);
    host->gameObject().SetActive(true);
    rt.Advance(1.0f);
    EXPECT_EQ(calls, 0);

    Extension::Run(host, 0.5f, [&] { ++calls; });
    engine::DestroyImmediate(&host->gameObject());
    rt.Advance(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(ExtensionTimingTest, ResetTweenStopsARunningTweenWhereItStands) {
    engine::Transform& t = host->transform();
    int completed = 0;
    engine::Tween tween =
        engine::tween::Move(t, engine::Vec3(10, 0, 0), 1.0f).SetEase(engine::Ease::Linear).OnComplete([&] {
            ++completed;
        });
    rt.Advance(0.5f);
    float stoppedAt = t.position().x;
    EXPECT_GT(stoppedAt, 0.0f);
    EXPECT_LT(stoppedAt, 10.0f);

    Extension::ResetTween(host, tween);
    rt.Advance(1.0f);
    EXPECT_FLOAT_EQ(t.position().x, stoppedAt);
    // The handle reports inactive and OnComplete stays uncalled: stopping is not finishing.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(ExtensionTimingTest, ResetTweenOnAFinishedTweenOrNoneChangesNothing) {
    engine::Transform& t = host->transform();
    int completed = 0;
    engine::Tween tween =
        engine::tween::Move(t, engine::Vec3(4, 0, 0), 0.2f).OnComplete([&] { ++completed; });
    rt.Advance(0.5f);
    ASSERT_EQ(completed, 1);

    // A finished tween, an empty handle and a null host are all accepted without a log line.
    Extension::ResetTween(host, tween);
    Extension::ResetTween(host, engine::Tween());
    Extension::ResetTween(nullptr, engine::Tween());
    rt.Advance(0.5f);
    EXPECT_FLOAT_EQ(t.position().x, 4.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(log.lines().size(), 0u);
}

}  // namespace
