/*
 * Checks how remote values override the defaults held in RemoteOptions. A fake value source is
 * installed in the SDK, a test fills its maps, and GetRemoteConfigValues or a single option's
 * GetRemoteValue then reads each option's JSON by its key. A valid object replaces the option's
 * whole value, while an absent or malformed one leaves the default in place. Since the record
 * itself does not show which of these happened, the tests also compare the captured log lines.
 */
#include <gtest/gtest.h>

#include <map>

#include "content/remote_config_json_wrapper.h"
#include "content/remote_config_utils.h"
#include "platform/log.h"
#include "platform/sdk/sdk.h"

using namespace Corvane::RemoteConfig;

namespace {

// Remote values held in a map; the typed reads only answer for the keys given to them.
class FakeRemoteValues : public engine::IRemoteValues {
  public:
    std::map<std::string, std::string> strings;
    // All three typed reads share this map, and a key put into strings is invisible to them.
    // GetInt cuts off the fraction, so 2.5 reads as 2, and GetBool takes any value but zero as
    // true.
    std::map<std::string, float> floats;
    std::optional<std::string> GetString(const std::string& key) override {
        auto it = strings.find(key);
        return it == strings.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    int GetInt(const std::string& key, int def) override {
        auto it = floats.find(key);
        return it == floats.end() ? def : static_cast<int>(it->second);
    }
    bool GetBool(const std::string& key, bool def) override {
        auto it = floats.find(key);
        return it == floats.end() ? def : it->second != 0.0f;
    }
    float GetFloat(const std::string& key, float def) override {
        auto it = floats.find(key);
        return it == floats.end() ? def : it->second;
    }
};

class RemoteConfig : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        // The fixture keeps its own pointer to the installed object, so a test can still add
        // values after this call.
        engine::Sdk::SetRemoteValues(remote);
        options.levelConfig.key = "levelConfig";
        options.levelConfig.value.levelToLoopFrom = 2;
        options.levelConfig.value.levelConfigs = {{7, false}};
        options.settingsOptions.key = "settingsOptions";
        options.settingsOptions.value.isSoundEnabledOnStart = true;
        options.interstitialOptions.key = "interstitialOptions";
        options.interstitialOptions.value.interWinWaitTime = 2.0f;
        options.popupOptions.key = "popupOptions";
        options.popupOptions.value.rateUsPopupLevel = 4;
    }
    void TearDown() override {
        // The value source and the stderr switch are global; left as they are, they would carry
        // over into the next test.
        engine::Sdk::ResetToRecording();
        engine::Log::SetStderrEnabled(true);
    }
    // Returns the Info texts in the order they were logged. Tests compare the whole list, so an
    // extra or reordered line fails as well as a missing one.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.level == engine::LogLevel::Info) out.push_back(line.text);
        return out;
    }

    std::shared_ptr<FakeRemoteValues> remote = std::make_shared<FakeRemoteValues>();
    RemoteOptions options;
    engine::LogCapture log;
};

}  // namespace

TEST_F(RemoteConfig, WithoutRemoteValuesTheDefaultsStay) {
    options.GetRemoteConfigValues();
    // Each option logs its key followed by True or False, which tells whether a remote value
    // exists for that key.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"levelConfigFalse", "settingsOptionsFalse",
                                                     "interstitialOptionsFalse", "popupOptionsFalse"}));
    EXPECT_EQ(options.levelConfig.value.levelToLoopFrom, 2);
    // Index 6 is level 7, the one the default record disables.
    EXPECT_FALSE(options.levelConfig.value.CheckIsLevelEnabled(6));
    EXPECT_TRUE(options.settingsOptions.value.isSoundEnabledOnStart);
    EXPECT_EQ(options.popupOptions.value.rateUsPopupLevel, 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(RemoteConfig, RemoteObjectsReplaceTheDefaultsAsAWhole) {
    remote->strings["levelConfig"] =
        R"({"levelConfigs": [{"levelNumber": 3, "isEnabled": false}, {"levelNumber": 5, "isEnabled": true}],
            "levelToLoopFrom": 4})";
    remote->strings["settingsOptions"] = R"({"isHapticEnabledOnStart": true, "futureSwitch": 1})";
    remote->strings["interstitialOptions"] = R"({"interPlacement": "win", "interWinWaitTime": 0.5})";
    remote->strings["popupOptions"] = R"({"rateUsPopupLevel": 9})";
    options.GetRemoteConfigValues();

    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"levelConfigTrue", "settingsOptionsTrue",
                                                     "interstitialOptionsTrue", "popupOptionsTrue"}));
    const auto& level = options.levelConfig.value;
    EXPECT_EQ(level.levelToLoopFrom, 4);
    EXPECT_FALSE(level.CheckIsLevelEnabled(2));
    EXPECT_TRUE(level.CheckIsLevelEnabled(4));
    EXPECT_TRUE(level.CheckIsLevelEnabled(6));  // the default's entry for level 7 is gone: no merging
    // Members the remote object leaves out are those of a new record, not the authored ones.
    EXPECT_FALSE(options.settingsOptions.value.isSoundEnabledOnStart);
    EXPECT_TRUE(options.settingsOptions.value.isHapticEnabledOnStart);
    EXPECT_EQ(options.interstitialOptions.value.interPlacement, "win");
    EXPECT_FLOAT_EQ(options.interstitialOptions.value.interWinWaitTime, 0.5f);
    EXPECT_EQ(options.popupOptions.value.rateUsPopupLevel, 9);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);  // unknown remote members are ignored quietly
}

TEST_F(RemoteConfig, AValueThatIsNotItsRecordWarnsOnceAndKeepsTheDefault) {
    const char* broken[] = {
        R"({"levelToLoopFrom": 4,)",       // syntax
        R"({"levelToLoopFrom": "four"})",  // member type
        R"({"levelConfigs": [{"levelNumber": 3, "isEnabled": "no"}]})",
        R"([1, 2])",  // not an object
        "",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        log.Clear();
        // The same options object goes through all the texts, so anything a broken one left behind
        // would show. The first already gives levelToLoopFrom as 4 before its syntax breaks, yet
        // the value has to stay 2.
        remote->strings["levelConfig"] = text;
        options.levelConfig.GetRemoteValue();
        // The line still ends in True: it reports that the key was present, not that its text
        // could be read.
        EXPECT_EQ(InfoLines(), std::vector<std::string>{"levelConfigTrue"});
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"levelConfig\""), 1);
        EXPECT_EQ(options.levelConfig.value.levelToLoopFrom, 2);
        EXPECT_FALSE(options.levelConfig.value.CheckIsLevelEnabled(6));
    }
}

TEST_F(RemoteConfig, AStringHoldingJsonIsReadAsTheObject) {
    // The raw text is a JSON string whose content is itself JSON, so it has to be decoded twice
    // before the member is reached.
    remote->strings["popupOptions"] = R"("{\"rateUsPopupLevel\": 12}")";
    bool exists = false;
    auto value = RemoteConfigUtils::GetRemoteJSONValue<PopupConfig>("popupOptions", exists);
    EXPECT_TRUE(exists);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->rateUsPopupLevel, 12);

    // The flag is still true from the call above, so this also shows that a missing key resets it.
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<PopupConfig>("absent", exists));
    EXPECT_FALSE(exists);
}

TEST_F(RemoteConfig, TypedValuesComeFromTheSdkWithTheirDefaults) {
    remote->floats["speed"] = 2.5f;
    EXPECT_FLOAT_EQ(RemoteConfigUtils::GetRemoteFloatValue("speed", 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(RemoteConfigUtils::GetRemoteFloatValue("other", 1.0f), 1.0f);
    EXPECT_EQ(RemoteConfigUtils::GetRemoteIntValue("other", 7), 7);
    EXPECT_TRUE(RemoteConfigUtils::GetRemoteBoolValue("speed", false));
}
