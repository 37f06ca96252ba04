// Haptics: the preset permission period, the player's vibration setting and continuous haptics.
#include <gtest/gtest.h>

#include <fstream>

#include "feedback/haptic_manager.h"
#include "feedback_fixture.h"
#include "support/temp_dir.h"

using engine::HapticCall;
using engine::HapticPreset;
using Managers::HapticData;
using Managers::HapticManager;
using Managers::HapticSettings;

namespace {

// Plays haptics by name through the manager and inspects the calls that reach the recording back
// end. Make supplies one preset entry and one continuous entry; the two follow different rules, as
// presets obey the vibration switch and a permission timer while continuous ones do not. That
// timer runs on game time, so the tests advance the runtime between calls. The saved vibration
// setting has to be stored before Make, because the manager takes it up at start.
class HapticTest : public feedback_test::FeedbackTest {
  protected:
    HapticManager* Make() {
        // Closes when Make returns, by which time hapticSettings has been assigned.
        engine::ConstructionScope scope;
        auto* manager = engine::CreateObject("Haptics")->AddComponent<HapticManager>();
        auto settings = std::make_shared<HapticSettings>();
        HapticData click;
        click.hapticName = "Click";
        click.hapticType = HapticPreset::LightImpact;
        HapticData continuous;
        continuous.hapticName = "Buzz";
        continuous.isContinuousHaptic = true;
        continuous.continuousHapticAmplitude = 0.7f;
        continuous.continuousHapticFrequency = 0.3f;
        continuous.continuousHapticDuration = 2.0f;
        // The permission period is not set here, so the tests run with its default.
        settings->hapticData = {click, continuous};
        manager->hapticSettings = settings;
        return manager;
    }
    // Leaves out "constant" and "stop" calls, so continuous haptics do not affect the count.
    int Presets() {
        int n = 0;
        for (const auto& c : haptics().calls()) n += c.kind == "preset";
        return n;
    }
};

TEST_F(HapticTest, OnePresetPerPermissionPeriodOfGameTime) {
    HapticManager* haptic = Make();
    rt.Step(1.0f / 60);  // Start
    haptic->Haptic("Click");
    rt.Advance(0.1f);
    haptic->Haptic("Click");  // inside the period: dropped, not queued
    EXPECT_EQ(Presets(), 1);
    // 0.25 s after the first haptic the permission is back, whereas 0.1 s was too early.
    rt.Advance(0.15f);
    haptic->Haptic("Click");
    EXPECT_EQ(Presets(), 2);
    EXPECT_EQ(haptics().calls()[0], (HapticCall{"preset", HapticPreset::LightImpact}));

    // With the game stopped the permission never comes back.
    engine::Time::setTimeScale(0.0f);
    // The haptic just played used up the permission, and 5 s of stopped game time must not restore
    // it.
    rt.Advance(5.0f);
    haptic->Haptic("Click");
    EXPECT_EQ(Presets(), 2);
}

TEST_F(HapticTest, TheVibrationSettingDrivesTheSwitchAtStartAndOnToggle) {
    store().SetBool("VibrationsEnabled", false);
    HapticManager* haptic = Make();
    EXPECT_FALSE(haptic->isHapticOn);
    haptic->Haptic("Click");
    // An unlisted name is accepted quietly and reaches no back end.
    haptic->Haptic("Unknown");
    EXPECT_EQ(Presets(), 0);

    haptic->SetVibrationsEnabled(true);
    // Plays at once, because the call refused while the switch was off did not use up the
    // permission.
    haptic->Haptic("Click");
    EXPECT_EQ(Presets(), 1);

    // Switched off mid-period the permission waits: the timer runs only while the switch is on.
    haptic->SetVibrationsEnabled(false);
    // Far longer than the period, yet the permission is still missing because the switch is off.
    rt.Advance(1.0f);
    EXPECT_FALSE(haptic->hapticsEnabled());
    haptic->SetVibrationsEnabled(true);
    rt.Advance(0.25f);
    EXPECT_TRUE(haptic->hapticsEnabled());
}

TEST_F(HapticTest, ContinuousHapticsIgnoreTheSwitchAndRunUntilStopped) {
    HapticManager* haptic = Make();
    haptic->SetVibrationsEnabled(false);
    engine::LogCapture log;

    haptic->Haptic("Buzz");
    rt.Advance(3.0f);  // longer than its duration: still marked as playing
    // Dropped because the first one still counts as playing: there is one start message and one
    // recorded call.
    haptic->Haptic("Buzz");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "CONT. HAPTIC STARTED"), 1);
    ASSERT_EQ(haptics().calls().size(), 1u);
    EXPECT_EQ(haptics().calls()[0], (HapticCall{"constant", HapticPreset::None, 0.7f, 0.3f, 2.0f}));

    haptic->StopContinuousHaptic();
    // Stopping twice has no further effect, so a single "stop" call and message are expected.
    haptic->StopContinuousHaptic();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "CONT. HAPTIC STOPPED"), 1);
    EXPECT_EQ(haptics().calls().back().kind, "stop");
    EXPECT_EQ(haptics().calls().size(), 2u);

    // Stopping cleared the playing mark, so this start goes through as the third recorded call.
    haptic->Haptic("Buzz");
    EXPECT_EQ(haptics().calls().size(), 3u);
}

TEST_F(HapticTest, SettingsFileReadsPresetsAndRejectsBrokenValues) {
    const test_support::TempDir temp("haptic");
    const std::string dir = temp.path().string() + "/";
    // Returns the path so that a write can sit inside the load call. The temporary stream closes
    // at the end of its statement, so the text is on disk before the loader opens the file.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + name) << text;
        return dir + name;
    };
    auto good = Managers::LoadHapticSettings(write("haptics_ok.json", R"({"hapticPermissionPeriod": 0.3,
        "hapticData": [{"hapticName": "Click", "hapticType": "SoftImpact"},
                       {"hapticName": "Buzz", "isContinuousHaptic": true, "lockedEnum": "Unlocked"}]})"));
    ASSERT_TRUE(good);
    EXPECT_FLOAT_EQ(good->hapticPermissionPeriod, 0.3f);
    ASSERT_EQ(good->hapticData.size(), 2u);
    EXPECT_EQ(good->hapticData[0].hapticType, HapticPreset::SoftImpact);
    // The file gives no amplitude for this entry, so the default of 0.5 applies.
    EXPECT_FLOAT_EQ(good->hapticData[1].continuousHapticAmplitude, 0.5f);

    engine::LogCapture log;
    // One bad entry rejects the whole file: an unknown preset name or an amplitude of 2 gives a
    // null result, as a missing file does.
    EXPECT_FALSE(Managers::LoadHapticSettings(
        write("haptics_bad.json", R"({"hapticData": [{"hapticName": "X", "hapticType": "Buzzy"}]})")));
    EXPECT_FALSE(Managers::LoadHapticSettings(
        write("haptics_amp.json", R"({"hapticData": [{"continuousHapticAmplitude": 2}]})")));
    EXPECT_FALSE(Managers::LoadHapticSettings(dir + "haptics_missing.json"));
    // One error for each of the three failed loads. The message for the bad preset gives the
    // entry's index and field, so the faulty spot in the file can be found.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "hapticData[0].hapticType"), 1);
}

}  // namespace
