// The game manager: starting a level, ending it once as won or lost, the order of what it tells the
// screens and the analytics service, and the settings it applies when it starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "flow/level_setup_handler.h"
#include "flow_world.h"
#include "platform/screen.h"

namespace flow_test {
namespace {

using Managers::GameState;

// Analytics that write into the same journal as the screen hooks, to check their relative order.
class JournalAnalytics : public engine::IAnalytics {
  public:
    explicit JournalAnalytics(std::vector<std::string>& journal) : journal_(journal) {}
    void LevelStarted(int level) override { journal_.push_back("started " + std::to_string(level)); }
    void LevelCompleted(int level) override { journal_.push_back("completed " + std::to_string(level)); }
    void LevelFailed(int level) override { journal_.push_back("failed " + std::to_string(level)); }
    void CustomEvent(const std::string& name, const engine::AnalyticsParams&) override {
        journal_.push_back("custom " + name);
    }

  private:
    std::vector<std::string>& journal_;
};

class FpsProbe : public engine::Behaviour {};

class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<FlowWorld>(WorldOptions{.levelCount = 5, .withGameManager = true});
        engine::Sdk::SetAnalytics(std::make_shared<JournalAnalytics>(journal));
        world->hooks.OnLevelStarted = [this](int n) { journal.push_back("ui level " + std::to_string(n)); };
        world->hooks.OnLevelWon = [this] { journal.push_back("ui won"); };
        world->hooks.OnLevelLost = [this] { journal.push_back("ui lost"); };
        world->Build();
        world->runtime.Step(1.0f / 60.0f);  // the game manager starts and activates the level manager
        gm = world->gameManager;
    }

    std::vector<std::string> journal;
    std::unique_ptr<FlowWorld> world;
    Managers::GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, StartingCreatesTheLevelManagerAndSurvivesSceneLoads) {
    EXPECT_TRUE(world->levelManager->gameObject().activeSelf());
    EXPECT_EQ(world->levelManager->maxLevelCount, 5);  // created on activation
    EXPECT_EQ(world->levelManager->gameManager, gm);
    auto* persistent = &world->runtime.persistentScene();
    EXPECT_EQ(gm->gameObject().scene(), persistent);
    EXPECT_EQ(world->levelManager->gameObject().scene(), persistent);
    EXPECT_EQ(gm->State, GameState::Init);
}

TEST_F(GameManagerTest, WinningLevelOneOnAFreshInstall) {
    gm->SetupStartLevel();
    EXPECT_EQ(gm->State, GameState::Playıng);
    gm->LevelCompleted();
    EXPECT_EQ(gm->State, GameState::Finished);
    EXPECT_EQ(journal, (std::vector<std::string>{"started 1", "ui level 1", "completed 1", "ui won"}));
    EXPECT_EQ(world->Saved("playedLevelCount"), 1);
    EXPECT_EQ(world->Saved("currentLevel"), 1);
}

TEST_F(GameManagerTest, ALossReportsTheStartedNumberAfterTheScreensAndKeepsTheCounters) {
    world->store->SetInt("playedLevelCount", 0);
    gm->SetupStartLevel();
    gm->LevelFailed();
    EXPECT_EQ(journal, (std::vector<std::string>{"started 1", "ui level 1", "ui lost", "failed 1"}));
    EXPECT_EQ(world->Saved("playedLevelCount"), 0);
    EXPECT_EQ(world->Saved("currentLevel"), 0);
}

TEST_F(GameManagerTest, ALevelEndsOnceUntilTheNextStart) {
    gm->SetupStartLevel();
    gm->LevelCompleted();
    gm->LevelFailed();
    gm->LevelCompleted();
    EXPECT_EQ(journal, (std::vector<std::string>{"started 1", "ui level 1", "completed 1", "ui won"}));
    EXPECT_EQ(world->levelManager->levelCounter, 1);

    // The next level starts: its end is accepted again, and it carries the next number.
    journal.clear();
    gm->SetupStartLevel();
    gm->LevelFailed();
    gm->LevelCompleted();
    EXPECT_EQ(journal, (std::vector<std::string>{"started 2", "ui level 2", "ui lost", "failed 2"}));
    EXPECT_EQ(world->PlayedIndex(), 1);
}

TEST_F(GameManagerTest, RunsWithoutAnyScreens) {
    world->hooks = {};
    gm->SetupStartLevel();
    gm->LevelCompleted();
    EXPECT_EQ(journal, (std::vector<std::string>{"started 1", "completed 1"}));
}

TEST_F(GameManagerTest, TheSetupHandlerStartsTheLevelWhenTheSceneStarts) {
    engine::CreateObject("LevelSetupHandler")->AddComponent<Marlune::Managers::LevelSetupHandler>();
    EXPECT_TRUE(journal.empty());
    world->runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(gm->State, GameState::Playıng);
    EXPECT_EQ(journal, (std::vector<std::string>{"started 1", "ui level 1"}));
    EXPECT_EQ(world->levelsLoaded, 1);
}

struct StartCase {
    const char* name;
    bool fpsDisplayEnabled;
    bool debugConsoleEnabled;
    Marlune::Config::ScreenOrientation orientation;
    bool withFpsDisplay;
};

class GameManagerStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(GameManagerStart, AppliesTheGeneralSettings) {
    const StartCase& c = GetParam();
    FlowWorld w({.withGameManager = true});
    auto console = std::make_shared<engine::RecordingDebugConsole>();
    engine::Sdk::SetDebugConsole(console);
    engine::Screen::setOrientation(engine::ScreenOrientation::AutoRotation);
    w.corvaneConfig->fpsDisplayEnabled = c.fpsDisplayEnabled;
    w.corvaneConfig->debugConsoleEnabled = c.debugConsoleEnabled;
    w.corvaneConfig->screenOrientation = c.orientation;
    w.hooks.FindFpsDisplay = [](engine::SceneObject& o) -> engine::Behaviour* {
        return o.GetComponent<FpsProbe>();
    };
    w.Build();
    FpsProbe* fps = c.withFpsDisplay ? w.gameManager->gameObject().AddComponent<FpsProbe>() : nullptr;
    EXPECT_EQ(console->initializeCount(), c.debugConsoleEnabled ? 1 : 0);  // when it is created
    w.runtime.Step(1.0f / 60.0f);
    if (fps) {
        EXPECT_EQ(fps->enabled(), c.fpsDisplayEnabled);
    }
    EXPECT_EQ(static_cast<int>(engine::Screen::orientation()), static_cast<int>(c.orientation));
    engine::Screen::setOrientation(engine::ScreenOrientation::Portrait);
}

INSTANTIATE_TEST_SUITE_P(Settings, GameManagerStart,
                         ::testing::Values(StartCase{"NewConfig", false, true,
                                                     Marlune::Config::ScreenOrientation::Portrait, true},
                                           StartCase{"FpsOnConsoleOff", true, false,
                                                     Marlune::Config::ScreenOrientation::LandscapeLeft, true},
                                           StartCase{"NoFpsDisplay", false, true,
                                                     Marlune::Config::ScreenOrientation::Portrait, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flow_test
