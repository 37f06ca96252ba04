/*
 * Checks the engine's platform services through their public calls: the Sdk slots and the
 * recording, file and log back ends that can fill them. File tests build their data under a
 * TempDir, and LogCapture gathers log lines so that a test can count them. The Sdk slots are
 * static and outlive a test, so the test that fills them resets them at its start and end. Where
 * log lines are counted, the capture is created before the back end under test, so that lines
 * logged during construction count too.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/sdk/json_file_remote_values.h"
#include "platform/sdk/jsonl_analytics.h"
#include "platform/sdk/log_backends.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using TempDir = test_support::TempDir;

// Binary mode lets bytes such as "\xff" reach the disk unchanged. The parent folder must already
// exist, since ofstream does not create it. The stream closes on return, so the file can be read
// straight away.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A final newline adds no empty element, so the result has one entry per record. A file that
// cannot be opened gives an empty vector.
std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(Sdk, SlotsStartRecordingAndTakeInstalledBackEnds) {
    Sdk::ResetToRecording();
    EXPECT_NE(dynamic_cast<RecordingAnalytics*>(&Sdk::Analytics()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingRemoteValues*>(&Sdk::RemoteValues()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingSocialEvents*>(&Sdk::SocialEvents()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingHaptics*>(&Sdk::Haptics()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingDebugConsole*>(&Sdk::DebugConsole()), nullptr);

    auto haptics = std::make_shared<RecordingHaptics>();
    Sdk::SetHaptics(haptics);
    Sdk::Haptics().PlayPreset(HapticPreset::LightImpact);
    Sdk::Haptics().PlayConstant(0.5f, 0.25f, 1.0f);
    Sdk::Haptics().Stop();
    // Fields left out of an expected call take their defaults, so {"stop"} also requires that no
    // preset or amplitude was recorded. The floats are exact in binary, which makes plain equality
    // sound.
    EXPECT_EQ(haptics->calls(), (std::vector<HapticCall>{{"preset", HapticPreset::LightImpact},
                                                         {"constant", HapticPreset::None, 0.5f, 0.25f, 1.0f},
                                                         {"stop"}}));

    auto analytics = std::make_shared<RecordingAnalytics>();
    Sdk::SetAnalytics(analytics);
    Sdk::Analytics().LevelStarted(3);
    Sdk::Analytics().CustomEvent("shop", {{"coins", 20}});
    // A level event leaves name and parameters empty, and a custom event has level 0.
    EXPECT_EQ(analytics->events(), (std::vector<AnalyticsEvent>{{"level_started", 3, "", {}},
                                                                {"custom", 0, "shop", {{"coins", 20}}}}));

    Sdk::SetHaptics(nullptr);  // never leaves a slot empty
    EXPECT_NE(dynamic_cast<RecordingHaptics*>(&Sdk::Haptics()), nullptr);
    Sdk::ResetToRecording();
    // The local shared_ptr keeps the old recorder alive, so its address cannot be reused and a
    // different address proves a different object.
    EXPECT_NE(&Sdk::Analytics(), analytics.get());
}

TEST(Sdk, HapticPresetNamesReadBack) {
    // Relies on the enumerators running from 0 without gaps and on None being last; a preset added
    // after None would not be covered.
    for (int i = 0; i <= static_cast<int>(HapticPreset::None); ++i) {
        auto preset = static_cast<HapticPreset>(i);
        // A failed parse gives nullopt, which is unequal to every preset, so None has to read back
        // as a real value.
        EXPECT_EQ(ParseHapticPreset(HapticPresetName(preset)), preset);
    }
    EXPECT_STREQ(HapticPresetName(HapticPreset::MediumImpact), "MediumImpact");
    EXPECT_EQ(ParseHapticPreset("mediumimpact"), std::nullopt);
}

TEST(RecordingRemoteValues, TypedReadsParseTheTextOrGiveTheDefault) {
    RecordingRemoteValues r;
    // Each row gives one text and the result expected from each typed getter. A number must fill
    // the whole text apart from outer spaces: " -7 " reads as -7, "4x" gives the default. "3.5" is
    // not cut to 3 for an int, and 99999999999 is too big for an int yet fine as a float. A false
    // in asBool may be the default or a parsed value.
    struct Case {
        const char* text;
        int asInt;
        bool asBool;
        float asFloat;
    };
    // Defaults below: int -1, bool false (true where the text reads as true), float -1.
    const Case cases[] = {
        {"42", 42, false, 42.0f},
        {" -7 ", -7, false, -7.0f},
        {"+3", 3, false, 3.0f},
        {"3.5", -1, false, 3.5f},
        {"1e3", -1, false, 1000.0f},
        {"abc", -1, false, -1.0f},
        {"99999999999", -1, false, 99999999999.0f},
        {"TRUE", -1, true, -1.0f},
        {"1", 1, true, 1.0f},
        {"0", 0, false, 0.0f},
        {"nan", -1, false, -1.0f},
        {"inf", -1, false, -1.0f},
        {"", -1, false, -1.0f},
        {"4x", -1, false, -1.0f},
    };
    for (const Case& c : cases) {
        r.Set("k", c.text);
        EXPECT_EQ(r.GetInt("k", -1), c.asInt) << c.text;
        EXPECT_EQ(r.GetBool("k", false), c.asBool) << c.text;
        EXPECT_EQ(r.GetFloat("k", -1.0f), c.asFloat) << c.text;
        // The text comes back untouched, spaces included, and an empty string counts as present,
        // unlike the absent key below.
        EXPECT_EQ(r.GetString("k"), c.text);
    }
    EXPECT_EQ(r.GetString("absent"), std::nullopt);
    EXPECT_TRUE(r.GetBool("absent", true));
}

TEST(JsonlAnalytics, AppendsOneJsonObjectPerEvent) {
    TempDir dir;
    const fs::path path = dir / "data/analytics.jsonl";
    {
        // The injected clock makes the time field predictable. The enclosing scope destroys this
        // writer before the next one opens the same file.
        JsonlAnalytics a(path, [] { return int64_t{1767225600}; });
        a.LevelStarted(3);
        a.LevelCompleted(3);
        a.LevelFailed(4);
        a.CustomEvent("shop_opened",
                      {{"coins", 20}, {"first", true}, {"ratio", 0.5}, {"from", std::string("win")}});
        a.LogAppEvent("Watched 5 Rewarded Video");
    }
    {
        JsonlAnalytics again(path, [] { return int64_t{1767225700}; });  // appends, keeps what is there
        // The byte \xff is not valid UTF-8, which nlohmann's default dump refuses by throwing. The
        // event must still become a parseable line.
        again.CustomEvent("bad \xff text", {});
    }
    const std::vector<std::string> lines = Lines(path);
    // Five events from the first writer and one from the second. ASSERT stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(lines.size(), 6u);
    // Compared as raw text to fix the key order and the lack of spaces; the later lines are parsed
    // first, so order does not matter there.
    EXPECT_EQ(lines[0], R"({"time":1767225600,"event":"level_started","level":3})");
    using nlohmann::json;
    EXPECT_EQ(json::parse(lines[1]),
              json::parse(R"({"time":1767225600,"event":"level_completed","level":3})"));
    EXPECT_EQ(json::parse(lines[2]), json::parse(R"({"time":1767225600,"event":"level_failed","level":4})"));
    EXPECT_EQ(json::parse(lines[3]), json::parse(R"({"time":1767225600,"event":"custom","name":"shop_opened",
        "params":{"coins":20,"first":true,"ratio":0.5,"from":"win"}})"));
    EXPECT_EQ(json::parse(lines[4]),
              json::parse(R"({"time":1767225600,"event":"app_event","name":"Watched 5 Rewarded Video"})"));
    EXPECT_EQ(json::parse(lines[5])["event"], "custom");
    EXPECT_EQ(json::parse(lines[5])["time"], 1767225700);
}

TEST(JsonlAnalytics, AFileThatCannotBeOpenedWarnsOnceAndDropsEvents) {
    TempDir dir;
    // A regular file stands where the log path needs a folder, so opening fails whatever the
    // user's permissions.
    WriteAll(dir / "blocker", "x");
    LogCapture log;
    JsonlAnalytics a(dir / "blocker/analytics.jsonl");
    a.LevelStarted(1);
    a.LogAppEvent("x");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "blocker/analytics.jsonl"), 1);
}

TEST(JsonFileRemoteValues, MembersAreKeysWithTheirValuesAsText) {
    TempDir dir;
    const fs::path path = dir / "remote.json";
    WriteAll(path, R"({
        "levelOptions": {"levelToLoopFrom": 4, "levelConfigs": [{"levelNumber": 3, "isEnabled": false}]},
        "list": [1, 2],
        "quoted": "{\"rateUsPopupLevel\": 5}",
        "count": 12, "whole": 3.0, "big": 1e100, "ratio": 1.5, "on": true, "text": "7", "nothing": null
    })");
    LogCapture log;
    JsonFileRemoteValues r(path);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // Nested values come back as compact text with sorted keys, so levelConfigs precedes
    // levelToLoopFrom although the file has them the other way round.
    EXPECT_EQ(r.GetString("levelOptions"),
              R"({"levelConfigs":[{"isEnabled":false,"levelNumber":3}],"levelToLoopFrom":4})");
    EXPECT_EQ(r.GetString("list"), "[1,2]");
    // A string member loses its quotes and escapes but keeps its inner spacing, so JSON stored as
    // a string is returned as usable JSON text.
    EXPECT_EQ(r.GetString("quoted"), R"({"rateUsPopupLevel": 5})");
    EXPECT_EQ(r.GetString("count"), "12");
    EXPECT_EQ(r.GetString("on"), "true");
    // A null member reads like a key that is not there.
    EXPECT_EQ(r.GetString("nothing"), std::nullopt);
    EXPECT_EQ(r.GetString("absent"), std::nullopt);

    EXPECT_EQ(r.GetInt("count", -1), 12);
    // A number written as 3.0 is whole and so is accepted as an int, while 1.5 and 1e100 fall back
    // to the default.
    EXPECT_EQ(r.GetInt("whole", -1), 3);
    EXPECT_EQ(r.GetInt("ratio", -1), -1);
    EXPECT_EQ(r.GetInt("big", -1), -1);
    EXPECT_EQ(r.GetInt("text", -1), 7);
    EXPECT_EQ(r.GetInt("levelOptions", -1), -1);
    EXPECT_EQ(r.GetFloat("ratio", 0), 1.5f);
    EXPECT_EQ(r.GetFloat("big", -2), -2);  // beyond float range
    EXPECT_TRUE(r.GetBool("on", false));
    EXPECT_TRUE(r.GetBool("count", true));  // a number is not a bool
    EXPECT_FALSE(r.GetBool("count", false));
}

TEST(JsonFileRemoteValues, UnusableFilesGiveOneWarningAndNoValues) {
    TempDir dir;
    // The make step prepares the path, or leaves it missing, and reason is a fragment the warning
    // must contain. The "huge" text is valid JSON of 1048576 + 9 bytes, so only its size can rule
    // it out.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "does not exist"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "not a file"},
        {"empty", [](const fs::path& p) { WriteAll(p, ""); }, "not valid JSON"},
        {"broken", [](const fs::path& p) { WriteAll(p, R"({"levelOptions": {)"); }, "not valid JSON"},
        {"not-utf8", [](const fs::path& p) { WriteAll(p, "{\"k\": \"\xff\"}"); }, "not valid JSON"},
        {"array", [](const fs::path& p) { WriteAll(p, R"([{"k": 1}])"); }, "does not hold a JSON object"},
        {"string", [](const fs::path& p) { WriteAll(p, R"("text")"); }, "does not hold a JSON object"},
        {"huge", [](const fs::path& p) { WriteAll(p, "{\"k\": \"" + std::string(1024 * 1024, 'a') + "\"}"); },
         "larger than 1 MiB"},
        {"deep",
         [](const fs::path& p) {
             // The brackets balance and the text is about 200 KB, under the size limit, so the
             // nesting depth alone must cause the refusal.
             WriteAll(p, "{\"k\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
         },
         "deeper"},
    };
    for (const Case& c : cases) {
        const fs::path path = dir / c.name;
        c.make(path);
        // A fresh capture for each case starts the counts at zero.
        LogCapture log;
        JsonFileRemoteValues r(path);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning, path.string()), 1) << c.name;
        // With one warning in total, these filtered counts of 1 mean that the same line names both
        // the path and the reason.
        EXPECT_EQ(log.Count(LogLevel::Warning, c.reason), 1) << c.name;
        EXPECT_EQ(r.size(), 0u) << c.name;
        EXPECT_EQ(r.GetString("k"), std::nullopt) << c.name;
        EXPECT_EQ(r.GetInt("k", 5), 5) << c.name;
    }
}

TEST(LogBackEnds, EachCallIsOneInfoLine) {
    LogCapture log;
    LogHaptics haptics;
    haptics.PlayPreset(HapticPreset::Success);
    haptics.PlayConstant(0.5f, 0.25f, 1.0f);
    haptics.Stop();
    LogDebugConsole console;
    EXPECT_FALSE(console.initialized());
    console.Initialize();
    // The repeated call must log nothing: three haptic lines and one console line make the four
    // expected below.
    console.Initialize();
    EXPECT_TRUE(console.initialized());
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.Count(LogLevel::Info), 4);
    EXPECT_EQ(log.lines()[0].text, "Haptic preset Success");
    EXPECT_EQ(log.lines()[1].text, "Haptic constant: amplitude 0.5, frequency 0.25, duration 1 s");
    EXPECT_EQ(log.lines()[2].text, "Haptic stop");
}

}  // namespace
}  // namespace engine
