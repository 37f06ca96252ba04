// Inputs the fuzz targets and the soak found, kept as regression tests: each one is read from
// tests/fixtures/reliability/ and run through the code that once failed on it, and the test asserts
// the sound behaviour that replaced the failure.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/corvane_config.h"
#include "content/level_config.h"
#include "content/remote_config_utils.h"
#include "flow/level_generator.h"
#include "flow/level_manager.h"
#include "flow/remote_config_data.h"
#include "flow/ui_hooks.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/shared/tile_reach.h"

namespace reliability_test {
namespace {

namespace fs = std::filesystem;
using Corvane::RemoteConfig::LevelConfigRemoteData;

std::string Input(const std::string& name) {
    std::ifstream in(fs::path(COUNTERMARCH_FIXTURES) / "reliability" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ten levels, the given remote level options with remote loop control on, and saved counters.
class Progression {
  public:
    Progression(const LevelConfigRemoteData& options, int played, int current) {
        engine::Log::SetStderrEnabled(false);
        engine::Sdk::ResetToRecording();
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
        store->SetInt("playedLevelCount", played);
        store->SetInt("currentLevel", current);
        for (int i = 0; i < 10; ++i) {
            auto level = std::make_shared<Corvane::SO::GameLevelData>();
            level->name = "level " + std::to_string(i + 1);
            levels->LevelSOList.push_back(level);
        }
        container.Bind<Corvane::SO::LevelConfig>(levels);
        container.Bind<Marlune::Config::CorvaneConfig>(std::make_shared<Marlune::Config::CorvaneConfig>());
        container.Bind<Marlune::Managers::UiHooks>(&hooks);
        runtime = std::make_unique<engine::Runtime>();
        runtime->SetContainer(&container);
        engine::ConstructionScope scope;
        auto* remote =
            engine::CreateObject("RemoteConfigData")->AddComponent<Corvane::RemoteConfig::RemoteConfigData>();
        remote->levelConfig.key = "levelConfig";
        remote->levelConfig.value = options;
        container.Bind<Corvane::RemoteConfig::RemoteConfigData>(remote);
        engine::SceneObject* object = engine::CreateObject("LevelManager");
        object->AddComponent<Marlune::Managers::LevelGenerator>();
        manager = object->AddComponent<Marlune::Managers::LevelManager>();
        manager->useRemoteLevelConfig = true;
    }
    ~Progression() {
        runtime.reset();
        engine::SaveStore::SetCurrent(nullptr);
        engine::Log::SetStderrEnabled(true);
    }
    std::string Played() const {
        auto level = manager->GetCurrentGameLevelData();
        return level ? level->name : "none";
    }

    std::shared_ptr<engine::MemorySaveStore> store;
    std::shared_ptr<Corvane::SO::LevelConfig> levels = std::make_shared<Corvane::SO::LevelConfig>();
    Marlune::Managers::UiHooks hooks;
    engine::Container container;
    std::unique_ptr<engine::Runtime> runtime;
    Marlune::Managers::LevelManager* manager = nullptr;
};

LevelConfigRemoteData ParsedLevelOptions(const std::string& input) {
    std::string reason;
    auto options =
        Corvane::RemoteConfig::RemoteConfigUtils::ParseJSONValue<LevelConfigRemoteData>(input, reason);
    EXPECT_TRUE(options) << reason;
    return options.value_or(LevelConfigRemoteData{});
}

// The remote side may send any loop start and any level number; the save may hold any counter. The
// offset of the loop position once overflowed with a loop start below 1 and a saved counter near the
// int limit.
TEST(FuzzedRemoteLevelOptions, ALoopStartBelowOneWithADamagedCounterPlaysALevelOfTheList) {
    engine::LogCapture log;
    Progression world(ParsedLevelOptions(Input("remote_loop_start_below_one.json")), INT_MAX, INT_MAX);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "Saved \"playedLevelCount\" 2147483647 is out of range; 1000000000 is used"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "Saved \"currentLevel\" 2147483647 is out of range; 1000000000 is used"),
              1);
    world.manager->LoadCurrentLevel();
    // Loop start -3 keeps every level in the loop: (1000000000 + 3 + 1) mod 10 = 4, the fifth level.
    EXPECT_EQ(world.Played(), "level 5");
    // A won level at the bound steps the counter back by a turn of the loop instead of wrapping around,
    // and play moves on to the next level.
    world.manager->LoadNextLevel();
    EXPECT_EQ(world.store->GetInt("playedLevelCount", 0), 1'000'000'000 - 10 + 1);
    EXPECT_EQ(world.Played(), "level 6");
}

TEST(FuzzedRemoteLevelOptions, LevelNumbersAndALoopStartAtTheIntLimitAreNoLevel) {
    engine::LogCapture log;
    Progression world(ParsedLevelOptions(Input("remote_level_numbers_at_int_min.json")), 12, 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "There is no 'Level => (-2147483648)'"), 1);
    EXPECT_EQ(world.manager->maxLevelCount, 9);  // counted once, as for any unknown level number
    EXPECT_EQ(world.manager->levelIndexesToUseAfterLoop.size(), 10u);
    world.manager->LoadCurrentLevel();
    EXPECT_NE(world.Played(), "none");

    // The test panel's start level takes the same numbers.
    world.manager->startLevelNumber = INT_MIN;
    world.manager->startByLevelNumber = true;
    world.manager->LoadCurrentLevel();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Level number -2147483648 is not in play"), 1);
}

// Remote option values come from outside as asset files do and have the same limits: a value over 1 MiB,
// or nested deeper than 64 levels (also inside a string that holds the object's text), is refused with one
// warning naming the key and the limit, and the authored options stay.
TEST(RemoteOptionLimits, AreRefusedWithOneWarningNamingTheKeyAndTheLimit) {
    struct Case {
        const char* what;
        std::string value;
        const char* limit;  // empty: no limit is passed (the value may still be wrong for its record)
    };
    const std::string deep = std::string(64, '[') + std::string(64, ']');
    const std::string allowed = std::string(63, '[') + std::string(63, ']');
    const Case cases[] = {
        {"over 1 MiB", "{\"levelToLoopFrom\": 2" + std::string(1024 * 1024, ' ') + "}", "larger than 1 MiB"},
        {"65 levels deep", "{\"levelConfigs\": " + deep + "}", "JSON nesting deeper than 64 levels"},
        {"65 levels deep in a string", nlohmann::json("{\"levelConfigs\": " + deep + "}").dump(),
         "JSON nesting deeper than 64 levels"},
        {"64 levels deep", "{\"levelConfigs\": " + allowed + "}", ""},
    };
    engine::Log::SetStderrEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto values = std::make_shared<engine::RecordingRemoteValues>();
        values->Set("levelConfig", c.value);
        engine::Sdk::SetRemoteValues(values);
        engine::LogCapture log;
        bool exists = false;
        const auto options =
            Corvane::RemoteConfig::RemoteConfigUtils::GetRemoteJSONValue<LevelConfigRemoteData>("levelConfig",
                                                                                                exists);
        EXPECT_TRUE(exists);
        EXPECT_FALSE(options);
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"levelConfig\""), 1);
        if (*c.limit)
            EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.limit), 1) << log.lines().back().text;
        else
            EXPECT_EQ(log.Count(engine::LogLevel::Warning, "nesting"), 0) << log.lines().back().text;
    }
    engine::Sdk::ResetToRecording();
    engine::Log::SetStderrEnabled(true);
}

// Found by the soak: on this 4 x 4 board (a shipped level for a while) the first line lay under the
// ability buttons, which take the presses; its soldiers could never be tapped and the level never ended.
// The view now fits the board to the screen, but a level's cameraOffset still moves it (here one unit
// forward, which lowers the board), so the level checker refuses such a level before its search and
// names the tiles, what covers them and the designer's fix.
test_support::ProgramRun Countermarch(const std::string& arguments) {
    return test_support::RunProgram(std::string("COUNTERMARCH_REMOTE_CONFIG= \"") + COUNTERMARCH_BINARY +
                                    "\" " + arguments + " 2>&1");
}

const fs::path kUnderTheButtons =
    fs::path(COUNTERMARCH_FIXTURES) / "reliability" / "first_line_under_the_ability_buttons.json";

TEST(SoakFindings, TheCheckerRefusesALevelWhoseSoldiersLieUnderTheAbilityButtons) {
    const auto [exitCode, out] = Countermarch("check-levels --jobs 1 \"" + kUnderTheButtons.string() + "\"");
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_NE(
        out.find(kUnderTheButtons.string() +
                 ": tile (1, 0) lies under AddCollectTileButton, tile (3, 0) lies under "
                 "InstantAddButton at 540x960; move the board with cameraOffset\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("winnable"), std::string::npos) << out;

    // The sim's taps on the covered line reach no tile; the second line takes its taps.
    const auto [simExitCode, trace] =
        Countermarch("sim --level \"" + kUnderTheButtons.string() +
                     "\" --taps \"1,0 1,1\" --tap-gap 0.5 --max-seconds 3 --trace -");
    EXPECT_EQ(simExitCode, 0) << trace;
    EXPECT_NE(trace.find("\"reason\":\"the click reached no tile\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"event\":\"tap\",\"x\":1,\"y\":1,"), std::string::npos) << trace;
}

// The same board without the offset takes a click on every soldier: the view fits it.
TEST(SoakFindings, TheSameBoardWithoutCameraOffsetTakesEveryClick) {
    std::ifstream in(kUnderTheButtons);
    nlohmann::json level = nlohmann::json::parse(in);
    ASSERT_EQ(app::UnreachableTiles(kUnderTheButtons, COUNTERMARCH_SOURCE_ASSETS).size(), 2u);
    level["cameraOffset"] = {0, 0, 0};
    const test_support::TempDir dir("reliability-board");
    const fs::path moved = dir / "moved.json";
    std::ofstream(moved) << level.dump(1);
    const auto unreachable = app::UnreachableTiles(moved, COUNTERMARCH_SOURCE_ASSETS);
    EXPECT_TRUE(unreachable.empty()) << app::DescribeUnreachable(moved, unreachable);
}

}  // namespace
}  // namespace reliability_test
