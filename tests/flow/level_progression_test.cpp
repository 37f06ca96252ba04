// Which level is played: the index lists, the loop, switched-off levels, the skip rule, retries, the
// requested start level, and the faults that leave no level to play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/level_manager.h"
#include "flow_world.h"
#include "platform/prefab.h"

namespace flow_test {
namespace {

using Corvane::RemoteConfig::RemoteLevelConfig;

// A win: the game manager advances the counters, the next-level button loads the next level.
void Win(FlowWorld& w) {
    w.levelManager->SetNextLevel();
    w.levelManager->LoadCurrentLevel();
}

// The level list indexes played by the first load and then after each of `wins` wins.
std::vector<int> PlaySequence(FlowWorld& w, int wins) {
    std::vector<int> played;
    w.levelManager->LoadCurrentLevel();
    played.push_back(w.PlayedIndex());
    for (int i = 0; i < wins; ++i) {
        Win(w);
        played.push_back(w.PlayedIndex());
    }
    return played;
}

TEST(LevelProgression, WorkedExampleLoopsFromLevelTwoAfterTheTenth) {
    FlowWorld w({.levelCount = 10, .levelNoToLoopFrom = 2});
    w.Build();
    EXPECT_EQ(w.levelManager->maxLevelCount, 10);
    EXPECT_EQ(w.levelManager->levelIndexesToUse, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.levelManager->levelIndexesToUseAfterLoop, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    std::vector<int> played = PlaySequence(w, 19);
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
    EXPECT_EQ(w.levelManager->levelCounter, 19);  // no load was skipped on the way
    EXPECT_EQ(w.levelManager->GetCurrentGameLevelData()->name, "level 2");
}

TEST(LevelProgression, FreshInstallPlaysLevelOneAndSavesTheProgress) {
    FlowWorld w;
    w.Build();
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 0);
    EXPECT_EQ(w.ShownNumber(), 1);
    EXPECT_EQ(w.levelsLoaded, 1);
    EXPECT_EQ(w.Saved("playedLevelCount"), 0);
    EXPECT_EQ(w.Saved("currentLevel"), 0);
    EXPECT_FALSE(w.levelManager->isRestarted);
}

TEST(LevelProgression, AWinAdvancesAndSavesTheCountersAndTheNextLoadDoesNotSkip) {
    FlowWorld w;
    w.Build();
    w.levelManager->LoadCurrentLevel();
    w.levelManager->SetNextLevel();
    EXPECT_EQ(w.Saved("playedLevelCount"), 1);
    EXPECT_EQ(w.Saved("currentLevel"), 1);
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 1);
    EXPECT_EQ(w.levelManager->levelCounter, 1);
}

TEST(LevelProgression, RetryReplaysTheSameLevelWhileAPlainReloadSkipsIt) {
    FlowWorld w;
    w.Build();
    w.levelManager->LoadCurrentLevel();

    w.levelManager->isRestarted = true;
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 0);
    EXPECT_EQ(w.levelManager->levelCounter, 0);
    EXPECT_EQ(w.Saved("playedLevelCount"), 0);
    EXPECT_FALSE(w.levelManager->isRestarted);

    // The same level computed again without a retry moves the run past it once.
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 1);
    EXPECT_EQ(w.levelManager->levelCounter, 1);
}

TEST(LevelProgression, SavedProgressIsPickedUpWhenTheManagerIsCreated) {
    FlowWorld w({.playedLevelCount = 4, .currentLevel = 4});
    w.Build();
    EXPECT_EQ(w.levelManager->levelCounter, 4);
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 4);
    EXPECT_EQ(w.ShownNumber(), 5);
}

TEST(LevelProgression, LoopStartOnTheLastLevelKeepsReplayingItTwoNumbersAtATime) {
    FlowWorld w({.levelCount = 10, .levelNoToLoopFrom = 10, .playedLevelCount = 9, .currentLevel = 9});
    w.Build();
    EXPECT_EQ(w.levelManager->levelIndexesToUseAfterLoop, (std::vector<int>{9}));
    w.levelManager->LoadCurrentLevel();
    ASSERT_EQ(w.PlayedIndex(), 9);
    ASSERT_EQ(w.ShownNumber(), 10);
    for (int shown : {12, 14, 16}) {
        Win(w);
        EXPECT_EQ(w.PlayedIndex(), 9);
        EXPECT_EQ(w.ShownNumber(), shown);
    }
}

TEST(LevelProgression, LoopStartBeyondTheLevelsWarnsAndLoopsFromLevelOne) {
    engine::LogCapture log;
    FlowWorld w({.levelCount = 10, .levelNoToLoopFrom = 12, .playedLevelCount = 9, .currentLevel = 9});
    w.Build();
    EXPECT_EQ(
        log.Count(
            engine::LogLevel::Warning,
            "'levelToLoopFrom' variable on Remote Manager Level Config should assign to be between '1' & "
            "maxLevelCount ! It has been set as '1' to loop from start level"),
        1);
    EXPECT_EQ(w.remote->levelConfig.value.levelToLoopFrom, 1);  // written into the shared options
    EXPECT_EQ(w.levelManager->levelIndexesToUseAfterLoop.size(), 10u);
    EXPECT_EQ(PlaySequence(w, 2), (std::vector<int>{9, 0, 1}));
}

TEST(LevelProgression, LoopStartEqualToTheLevelCountIsAccepted) {
    engine::LogCapture log;
    FlowWorld w({.levelCount = 10, .levelNoToLoopFrom = 10});
    w.Build();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(w.remote->levelConfig.value.levelToLoopFrom, 10);
}

TEST(LevelProgression, ASwitchedOffLevelLeavesBothListsAndTheCount) {
    FlowWorld w({.levelCount = 10,
                 .switchedOff = {RemoteLevelConfig{3, false}, RemoteLevelConfig{5, true}},
                 .playedLevelCount = 2,
                 .currentLevel = 2});
    w.Build();
    EXPECT_EQ(w.levelManager->maxLevelCount, 9);
    EXPECT_EQ(w.levelManager->levelIndexesToUse, (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.levelManager->levelIndexesToUseAfterLoop, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 3);
    EXPECT_EQ(w.levelManager->GetCurrentGameLevelData()->name, "level 4");
}

TEST(LevelProgression, AnUnknownSwitchedOffLevelStopsTheListButStillCountsOnce) {
    engine::LogCapture log;
    FlowWorld w(
        {.levelCount = 10, .switchedOff = {RemoteLevelConfig{15, false}, RemoteLevelConfig{3, false}}});
    w.Build();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "There is no 'Level => (15)' so it couldn't be removed from game on RemoteManager "
                        "LevelConfig !"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "(3)"), 0);
    EXPECT_EQ(w.levelManager->maxLevelCount, 9);
    EXPECT_EQ(w.levelManager->levelIndexesToUse.size(), 10u);
    // Levels 1 to 9 on the first pass, then the loop starts with level 10 before level 2.
    EXPECT_EQ(PlaySequence(w, 11), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));
}

TEST(LevelProgression, RemoteLoopControlTakesTheLoopStartFromTheRemoteOptions) {
    FlowWorld w({.levelCount = 10,
                 .levelNoToLoopFrom = 2,
                 .useRemoteLevelConfig = true,
                 .switchedOff = {RemoteLevelConfig{3, false}},
                 .remoteLevelToLoopFrom = 4});
    w.Build();
    EXPECT_EQ(w.levelManager->levelIndexesToUseAfterLoop, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    // After the first pass the loop lands on level 10 again, which is skipped once: level 4 follows.
    EXPECT_EQ(PlaySequence(w, 10), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 3, 4}));
}

// Remote options that name no loop start of their own (a record without the member) leave the level
// list's loop start in force, as they do with remote loop control off.
TEST(LevelProgression, RemoteOptionsWithoutALoopStartKeepTheLevelListsOne) {
    FlowWorld w({.levelCount = 5, .levelNoToLoopFrom = 3, .useRemoteLevelConfig = true,
                 .remoteLevelToLoopFrom = 0});
    w.Build();
    EXPECT_EQ(w.levelManager->levelIndexesToUseAfterLoop, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(PlaySequence(w, 6), (std::vector<int>{0, 1, 2, 3, 4, 2, 3}));
}

// Damaged saved counters are folded into range with a warning: below 0 the player starts from level 1;
// at the upper limit each win still moves on to the next level of the loop.
TEST(LevelProgression, DamagedCountersAreFoldedIntoRangeAndStillAdvance) {
    {
        engine::LogCapture log;
        FlowWorld w;
        w.store->SetInt("playedLevelCount", -4);
        w.store->SetInt("currentLevel", -2);
        w.Build();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Saved \"playedLevelCount\" -4 is out of range; 0 is used"),
                  1);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Saved \"currentLevel\" -2 is out of range; 0 is used"), 1);
        w.levelManager->LoadCurrentLevel();
        EXPECT_EQ(w.ShownNumber(), 1);
        EXPECT_EQ(w.PlayedIndex(), 0);
    }
    {
        engine::LogCapture log;
        FlowWorld w({.levelCount = 10, .levelNoToLoopFrom = 2});
        w.store->SetInt("playedLevelCount", 2'000'000'000);
        w.Build();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                            "Saved \"playedLevelCount\" 2000000000 is out of range; 1000000000 is used"),
                  1);
        // (1000000000 - 2 + 1) mod 9 = 0: level 2, then 3, 4, 5 as after any other win.
        EXPECT_EQ(PlaySequence(w, 3), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_LE(w.levelManager->levelCounter, 1'000'000'000);
    }
}

TEST(LevelProgression, RequestedStartLevelIsPlayedFromItsFirstPassPosition) {
    FlowWorld w({.levelCount = 10,
                 .switchedOff = {RemoteLevelConfig{3, false}},
                 .playedLevelCount = 7,
                 .currentLevel = 7});
    w.Build();
    w.levelManager->startByLevelNumber = true;
    w.levelManager->startLevelNumber = 5;
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 4);
    EXPECT_FALSE(w.levelManager->startByLevelNumber);
    EXPECT_EQ(w.levelManager->levelCounter, 3);  // level 5 is the fourth level in play
    EXPECT_EQ(w.Saved("currentLevel"), 3);

    // Asking for the level that is loaded plays it again instead of skipping it.
    w.levelManager->startByLevelNumber = true;
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.PlayedIndex(), 4);

    // Play goes on from there.
    Win(w);
    EXPECT_EQ(w.PlayedIndex(), 5);
}

TEST(LevelProgression, RequestedStartLevelThatIsNotInPlayKeepsTheProgress) {
    engine::LogCapture log;
    FlowWorld w({.levelCount = 10,
                 .switchedOff = {RemoteLevelConfig{3, false}},
                 .playedLevelCount = 1,
                 .currentLevel = 1});
    w.Build();
    w.levelManager->startByLevelNumber = true;
    w.levelManager->startLevelNumber = 3;
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Level number 3 is not in play"), 1);
    EXPECT_EQ(w.PlayedIndex(), 1);
    EXPECT_FALSE(w.levelManager->startByLevelNumber);
}

struct NoLevelCase {
    const char* name;
    WorldOptions options;
    int winsBefore;  // levels played before the faulty load
    const char* warning;
};

class NoLevelToPlay : public ::testing::TestWithParam<NoLevelCase> {};

// Nothing to compute: one warning naming the cause, no level built, the counters untouched.
TEST_P(NoLevelToPlay, WarnsOnceAndBuildsNothing) {
    const NoLevelCase& c = GetParam();
    FlowWorld w(c.options);
    w.Build();
    for (int i = 0; i < c.winsBefore; ++i) {
        w.levelManager->LoadCurrentLevel();
        w.levelManager->SetNextLevel();
    }
    int loadedBefore = w.levelsLoaded;
    int counterBefore = w.levelManager->levelCounter;
    engine::LogCapture log;
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1);
    EXPECT_EQ(w.levelsLoaded, loadedBefore);
    EXPECT_EQ(w.levelManager->levelCounter, counterBefore);
    EXPECT_EQ(w.levelParent->transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NoLevelToPlay,
    ::testing::Values(
        NoLevelCase{"EmptyLevelList", WorldOptions{.levelCount = 0}, 0, "LEVEL SO LIST IS NULL OR EMPTY"}),
    [](const auto& info) { return std::string(info.param.name); });

// Remote switches that would leave no level (on the first pass, or in the loop) are ignored as a whole,
// with one warning naming the remote key, and play goes on over every level.
TEST(LevelProgression, SwitchesThatLeaveNoLevelAreIgnored) {
    struct Case {
        const char* name;
        WorldOptions options;
        const char* warning;
        std::vector<int> played;
    };
    const Case cases[] = {
        {"every level",
         {.levelCount = 2, .switchedOff = {RemoteLevelConfig{1, false}, RemoteLevelConfig{2, false}}},
         "The remote level options \"levelConfig\" switch off every level; the switches are ignored",
         {0, 1, 1, 1}},
        {"every level of the loop",
         {.levelCount = 3, .levelNoToLoopFrom = 3, .switchedOff = {RemoteLevelConfig{3, false}}},
         "The remote level options \"levelConfig\" switch off every level to loop over; the switches are "
         "ignored",
         {0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        FlowWorld w(c.options);
        w.Build();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1);
        EXPECT_EQ(w.levelManager->maxLevelCount, c.options.levelCount);
        EXPECT_EQ(PlaySequence(w, 3), c.played);
        EXPECT_EQ(w.levelsLoaded, 4);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
}

// A level whose file failed to load is passed over to the next loadable one, with a warning naming the
// file, and the progress is saved there, so a later launch does not land on it again.
TEST(LevelProgression, ALevelThatFailedToLoadIsSkippedForward) {
    FlowWorld w({.levelCount = 4, .missingLevels = {1, 2}});
    w.levels->levelPaths = {"levels/a.json", "levels/b.json", "levels/c.json", "levels/d.json"};
    w.Build();
    w.levelManager->LoadCurrentLevel();
    ASSERT_EQ(w.levelsLoaded, 1);
    engine::LogCapture log;
    Win(w);
    for (const char* file : {"levels/b.json", "levels/c.json"})
        EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                            std::string(file) + ": the level could not be loaded; play skips to the next level"),
                  1);
    EXPECT_EQ(w.levelsLoaded, 2);
    EXPECT_TRUE(w.levelManager->LevelBuilt());
    EXPECT_EQ(w.levelManager->GetCurrentGameLevelData()->name, "level 4");
    EXPECT_EQ(w.PlayedIndex(), 3);
    EXPECT_EQ(w.Saved("currentLevel"), 3);
    EXPECT_EQ(w.Saved("playedLevelCount"), 3);

    // Nothing loadable at all: no level is built and the progress stays.
    FlowWorld none({.levelCount = 2, .missingLevels = {0, 1}, .withGameManager = true});
    none.Build();
    none.runtime.Step(1.0f / 60);
    engine::LogCapture quiet;
    none.gameManager->SetupStartLevel();
    EXPECT_FALSE(none.levelManager->LevelBuilt());
    EXPECT_EQ(none.levelsLoaded, 0);
    EXPECT_EQ(quiet.Count(engine::LogLevel::Warning, "no level of the level list can be loaded"), 1);
    EXPECT_EQ(quiet.Count(engine::LogLevel::Warning, "no level start is reported"), 1);
    EXPECT_EQ(none.Saved("playedLevelCount"), 0);
}

// A flow world with the "TestScenery" template registered (after the world's fresh engine state, which
// starts with no templates).
struct SceneryWorld : FlowWorld {
    explicit SceneryWorld(WorldOptions options) : FlowWorld(std::move(options)) {
        engine::PrefabRegistry::Register("TestScenery", [](engine::SceneObject& root) {
            engine::CreateObject("Ground", &root.transform());
        });
    }
};

// Loads the next level inside a frame, as the next-level button does.
class NextLevelProbe : public engine::Behaviour {
  public:
    Marlune::Managers::LevelManager* manager = nullptr;
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        manager->LoadNextLevel();
    }
};

TEST(LevelScenery, EachLoadReplacesTheSceneryUnderTheLevelParentByTheEndOfTheFrame) {
    SceneryWorld w({.levelCount = 3});
    for (auto& level : w.levels->LevelSOList) level->levelPrefab = {"TestScenery"};
    w.Build();
    w.levelManager->LoadCurrentLevel();
    ASSERT_EQ(w.levelParent->transform().childCount(), 1);
    engine::Ref<engine::SceneObject> first(&w.levelParent->transform().GetChild(0)->gameObject());

    auto* probe = engine::CreateObject("Probe")->AddComponent<NextLevelProbe>();
    probe->manager = w.levelManager;
    probe->armed = true;
    w.runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(first);
    EXPECT_EQ(w.levelParent->transform().childCount(), 1);
    EXPECT_EQ(w.PlayedIndex(), 1);
}

TEST(LevelScenery, EditorAidsBuildAndClearWithoutTouchingTheProgression) {
    SceneryWorld w({.levelCount = 3});
    w.Build();
    engine::LogCapture log;
    w.levelManager->LoadLevelForEdit();
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning, "There is no level on inspector ! Level couldn't be loaded."),
        1);

    auto level = std::make_shared<Corvane::SO::GameLevelData>();
    level->levelPrefab = {"TestScenery"};
    w.levelManager->currentGameLevelData = level;
    w.levelManager->LoadLevelForEdit();
    EXPECT_EQ(w.levelParent->transform().childCount(), 1);
    EXPECT_EQ(w.levelsLoaded, 0);
    EXPECT_EQ(w.Saved("playedLevelCount"), -1);

    w.levelManager->ClearTestLevel();  // outside a frame, as in the editor: at once
    EXPECT_EQ(w.levelParent->transform().childCount(), 0);
    w.levelManager->ClearTestLevel();  // nothing left: nothing happens
    EXPECT_EQ(w.levelParent->transform().childCount(), 0);
}

}  // namespace
}  // namespace flow_test
