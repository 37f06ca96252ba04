// The whole start-up through the real scenes, headless: boot, managers, game scene and level 1; a
// forced win, a forced loss and a retry with the counters they leave in the save store; the real
// service back ends with a save file, an analytics file and a remote values file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "content/level_config.h"
#include "content/sound_config.h"
#include "devtools/fps_display.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_setup_handler.h"
#include "flow/remote_config_data.h"
#include "screens/ui_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/sqlite_save_store.h"
#include "platform/sdk/recording.h"
#include "platform/sdk/sdk.h"
#include "support/fresh_game.h"
#include "support/faulty_vfs.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using Managers::GameState;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HeadlessGame : public ::testing::Test, private test_support::FreshGame {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        analytics = std::make_shared<engine::RecordingAnalytics>();
        engine::Sdk::SetAnalytics(analytics);
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
    }
    void TearDown() override { host.reset(); }

    // The test's memory store and recording analytics, unless the options ask for the real services.
    void StartHost(app::GameHostOptions options = {.installServices = false}) {
        if (options.assetsDir.empty()) options.assetsDir = COUNTERMARCH_SOURCE_ASSETS;
        host = std::make_unique<app::GameHost>(options);
        host->Start();
    }
    Managers::GameManager* Game() { return host->container().TryResolve<Managers::GameManager>(); }
    Marlune::Managers::LevelManager* Levels() {
        return host->container().TryResolve<Marlune::Managers::LevelManager>();
    }
    // Runs until the game scene's setup handler has started a level.
    bool UntilLevelStarted(float maxSeconds = 5.0f) {
        return host->RunUntil(
            [&] {
                return host->activeSceneIndex() == app::kGameSceneIndex && Game() &&
                       Game()->State == GameState::Playıng;
            },
            maxSeconds);
    }
    std::string LevelName() {
        auto level = Levels()->GetCurrentGameLevelData();
        return level ? level->name : "none";
    }
    std::vector<engine::AnalyticsEvent> Events() { return analytics->events(); }
    static engine::AnalyticsEvent Ev(const char* kind, int level) { return {kind, level, {}, {}}; }

    std::shared_ptr<engine::RecordingAnalytics> analytics;
    std::shared_ptr<engine::MemorySaveStore> store;
    std::unique_ptr<app::GameHost> host;
};

TEST_F(HeadlessGame, BootsThroughTheScenesIntoLevelOne) {
    StartHost();
    ASSERT_TRUE(UntilLevelStarted());
    EXPECT_GE(host->runtime().time().unscaledTime, 1.0);  // the boot scene held its load for a second
    EXPECT_EQ(LevelName(), "level_001");
    EXPECT_EQ(Events(), (std::vector<engine::AnalyticsEvent>{Ev("level_started", 1)}));
    EXPECT_TRUE(store->GetBool("notFirstOpen", false));
    EXPECT_EQ(store->GetInt("playedLevelCount", -1), 0);
    EXPECT_EQ(store->GetInt("currentLevel", -1), 0);

    // The managers live on in the surviving scene, the level's scenery under the level parent.
    auto* persistent = &host->runtime().persistentScene();
    EXPECT_EQ(Game()->gameObject().scene(), persistent);
    EXPECT_EQ(Levels()->gameObject().scene(), persistent);
    auto* parent = Levels()->LevelGenerator()->LevelParent();
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->GetChild(0)->gameObject().name(), "TutorialScenery");  // level 1 carries the hand
    auto remotes = engine::FindObjectsOfType<Corvane::RemoteConfig::RemoteConfigData>();
    ASSERT_EQ(remotes.size(), 1u);
    EXPECT_EQ(remotes[0]->gameObject().scene(), persistent);
    EXPECT_EQ(Levels()->remoteConfigData.get(), remotes[0]);

    // What the container offers every injected field, and the managers' own accessors.
    auto& c = host->container();
    EXPECT_NE(c.TryResolve<Marlune::Config::CorvaneConfig>(), nullptr);
    EXPECT_NE(c.TryResolve<Marlune::Config::SoundConfig>(), nullptr);
    EXPECT_EQ(c.TryResolve<Corvane::SO::LevelConfig>()->LevelSOList.size(), 100u);
    EXPECT_EQ(c.TryResolve<Corvane::RemoteConfig::RemoteConfigData>(), remotes[0]);
    EXPECT_EQ(Marlune::Managers::LevelManagerBase::I(), Levels());
    EXPECT_EQ(Managers::GameManager::I(), Game());
    EXPECT_EQ(Levels()->gameManager, Game());
    EXPECT_EQ(Game()->levelManager, Levels());
    // The shipped settings switch the frame-time display off.
    auto* fps = Game()->GetComponent<Corvane::DevTools::FPSDisplay>();
    ASSERT_NE(fps, nullptr);
    EXPECT_FALSE(fps->enabled());
}

TEST_F(HeadlessGame, AForcedWinAndAForcedLossThroughTheRealScenes) {
    StartHost();
    ASSERT_TRUE(UntilLevelStarted());
    engine::Ref<Managers::GameManager> gameManager(Game());

    Game()->LevelCompleted();
    EXPECT_EQ(store->GetInt("playedLevelCount", -1), 1);
    EXPECT_EQ(store->GetInt("currentLevel", -1), 1);

    // The next-level button starts the next level in the same scene.
    Game()->SetupStartLevel();
    host->Advance(0.1f);
    EXPECT_EQ(LevelName(), "level_002");

    Game()->LevelFailed();
    Game()->LevelCompleted();  // ignored: the level has ended
    EXPECT_EQ(Game()->State, GameState::Finished);
    EXPECT_EQ(store->GetInt("playedLevelCount", -1), 1);

    // The retry button: flag the restart and reload the game scene around the managers.
    Levels()->isRestarted = true;
    engine::Ref<Marlune::Managers::LevelSetupHandler> oldHandler(
        engine::FindObjectOfType<Marlune::Managers::LevelSetupHandler>());
    engine::SceneManager::LoadScene(app::kGameSceneIndex);
    ASSERT_TRUE(UntilLevelStarted());
    EXPECT_FALSE(oldHandler);
    EXPECT_TRUE(gameManager);  // the same game manager survived the reload
    EXPECT_EQ(LevelName(), "level_002");
    EXPECT_FALSE(Levels()->isRestarted);
    EXPECT_EQ(store->GetInt("playedLevelCount", -1), 1);
    EXPECT_EQ(store->GetInt("currentLevel", -1), 1);
    EXPECT_EQ(Events(), (std::vector<engine::AnalyticsEvent>{Ev("level_started", 1), Ev("level_completed", 1),
                                                             Ev("level_started", 2), Ev("level_failed", 2),
                                                             Ev("level_started", 2)}));
}

TEST_F(HeadlessGame, RealServicesKeepProgressAnalyticsAndRemoteOptionsInFiles) {
    const test_support::TempDir scratch("app-real-services");
    const fs::path& dir = scratch.path();
    std::ofstream(dir / "remote.json")
        << R"({"levelConfig": {"levelConfigs": [{"levelNumber": 1, "isEnabled": false}], "levelToLoopFrom": 2}})";
    app::GameHostOptions options;
    options.savePath = (dir / "save.db").string();
    options.remoteConfigPath = (dir / "remote.json").string();
    options.installServices = true;

    StartHost(options);
    ASSERT_TRUE(UntilLevelStarted());
    EXPECT_EQ(LevelName(), "level_002");  // level 1 is switched off remotely
    EXPECT_EQ(host->analyticsPath(), dir / "analytics.jsonl");
    Game()->LevelCompleted();
    host.reset();

    {
        engine::SqliteSaveStore saved(dir / "save.db");
        EXPECT_EQ(saved.GetInt("playedLevelCount", -1), 1);
        EXPECT_EQ(saved.GetInt("currentLevel", -1), 1);
        EXPECT_TRUE(saved.HasKey("notFirstOpen"));
    }
    std::string lines = ReadFile(dir / "analytics.jsonl");
    EXPECT_NE(lines.find(R"("event":"level_started","level":1)"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("event":"level_completed","level":1)"), std::string::npos) << lines;

    // The next launch carries on from the saved progress.
    StartHost(options);
    ASSERT_TRUE(UntilLevelStarted());
    EXPECT_EQ(LevelName(), "level_003");
    EXPECT_EQ(Levels()->levelCounter, 1);
}

TEST_F(HeadlessGame, ALevelsResultReachesTheSaveWholeOrNotAtAllAndPlayGoesOnMeanwhile) {
    test_support::TempDir dir;
    engine::SqliteSaveOptions faulty;
    faulty.vfs = test_support::FaultyVfs::Name();
    auto file = std::make_shared<engine::SqliteSaveStore>(dir / "save.db", faulty);
    engine::SaveStore::SetCurrent(file);
    StartHost();
    ASSERT_TRUE(UntilLevelStarted());
    ASSERT_EQ(LevelName(), "level_001");
    const float goldBefore = file->GetFloat("softCurrencyGold", -1);

    test_support::FaultyVfs::diskFull = true;
    Game()->LevelCompleted();
    EXPECT_GT(file->GetFloat("softCurrencyGold", -1), goldBefore);
    {
        engine::SqliteSaveStore disk(dir / "save.db");
        EXPECT_EQ(disk.GetInt("playedLevelCount", -1), 0);
        EXPECT_EQ(disk.GetInt("currentLevel", -1), 0);
        EXPECT_FALSE(disk.HasKey("softCurrencyGold"));
    }

    // The next level is the next one, not level 1 again under a new number (the next-level button).
    Game()->SetupStartLevel();
    Managers::UIManager::I()->SetState(Managers::UIState::Init);
    host->RunUntil([] { return false; }, 0.5f);
    EXPECT_EQ(LevelName(), "level_002");
    EXPECT_EQ(Levels()->levelCounter, 1);

    test_support::FaultyVfs::Reset();
    EXPECT_TRUE(file->Flush());
    engine::SqliteSaveStore disk(dir / "save.db");
    EXPECT_EQ(disk.GetInt("playedLevelCount", -1), 1);
    EXPECT_EQ(disk.GetInt("currentLevel", -1), 1);
    EXPECT_EQ(disk.GetFloat("softCurrencyGold", -1), file->GetFloat("softCurrencyGold", -2));

    // On a sound disk too, the result is one commit: its writes are reported once it is on disk, and by the
    // first report the file already holds every value of it.
    std::vector<std::string> onDiskAtFirstReport;
    size_t reports = 0;
    file->AddWriteListener([&](const std::string&, engine::SaveType, const engine::SaveValue&) {
        if (reports++ > 0) return;
        EXPECT_EQ(file->UnsavedCount(), 0u);
        engine::SqliteSaveStore onDisk(dir / "save.db");
        onDiskAtFirstReport = {std::to_string(onDisk.GetInt("playedLevelCount", -1)),
                               std::to_string(onDisk.GetInt("currentLevel", -1)),
                               std::to_string(onDisk.GetFloat("softCurrencyGold", -1))};
    });
    Game()->LevelCompleted();
    EXPECT_EQ(reports, 3u);  // the counters, then the gold
    EXPECT_EQ(onDiskAtFirstReport, (std::vector<std::string>{"2", "2",
                                                              std::to_string(file->GetFloat("softCurrencyGold", -2))}));
    EXPECT_EQ(file->UnsavedCount(), 0u);
}

TEST_F(HeadlessGame, ALevelFileOrListOfTheOptionsTakesTheShippedListsPlace) {
    const fs::path fixtures = COUNTERMARCH_FIXTURES;
    struct Case {
        const char* name;
        std::optional<fs::path> levelFile, levelConfigFile;
        std::string error;  // what levelError() names; empty: the options' levels are played
        size_t levels;
        int loopFrom;
        std::string first;
    };
    const std::vector<Case> cases = {
        {"one level", fixtures / "sim" / "win.json", {}, "", 1, 1, "win"},
        {"a list", {}, fixtures / "sim" / "legacy" / "level_config.json", "", 3, 2, "level_001"},
        {"a missing list", {}, fixtures / "sim" / "no_such_list.json", "no_such_list.json", 100, 43,
         "level_001"},
        {"a list with a broken level", {}, fixtures / "content" / "level_config.json", "broken_value.json",
         100, 43, "level_001"},
        {"a broken level", fixtures / "sim" / "invalid.json", {}, "invalid.json", 100, 43, "level_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = std::make_shared<engine::MemorySaveStore>();
        engine::SaveStore::SetCurrent(store);
        host = std::make_unique<app::GameHost>(app::GameHostOptions{.assetsDir = COUNTERMARCH_SOURCE_ASSETS,
                                                                    .installServices = false,
                                                                    .levelFile = c.levelFile,
                                                                    .levelConfigFile = c.levelConfigFile});
        EXPECT_EQ(host->Start(), c.error.empty());
        if (c.error.empty()) {
            EXPECT_EQ(host->levelError(), "");
        } else {
            EXPECT_NE(host->levelError().find(c.error), std::string::npos) << host->levelError();
        }
        // The level manager is made with the game scene: it reads the list as it stands then.
        ASSERT_TRUE(UntilLevelStarted());
        const auto* list = host->container().TryResolve<Corvane::SO::LevelConfig>();
        EXPECT_EQ(list->LevelSOList.size(), c.levels);
        EXPECT_EQ(list->levelNoToLoopFrom, c.loopFrom);
        EXPECT_EQ(LevelName(), c.first);
        host.reset();
    }
}

TEST(CountermarchBinary, HeadlessRunStartsLevelOneWithTheRealServices) {
    const test_support::TempDir scratch("app-binary");
    const fs::path& dir = scratch.path();
    std::string command = std::string("COUNTERMARCH_REMOTE_CONFIG= \"") + COUNTERMARCH_BINARY +
                          "\" sim --max-seconds 3 --trace - --save \"" + (dir / "save.db").string() +
                          "\" 2>/dev/null";
    const auto [exitCode, out] = test_support::RunProgram(command);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("\"event\":\"level_started\",\"level\":1"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir / "analytics.jsonl"));
}

}  // namespace
}  // namespace app_test
