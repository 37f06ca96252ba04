// The save facade over the store: typed values, a fresh install, a later run, the usage-counter
// saves, erasing everything, and the level progress loaded and saved around the manager's life.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/level_progress_store.h"
#include "core/save_manager.h"
#include "core_test_support.h"
#include "platform/di/container.h"
#include "platform/save/sqlite_save_store.h"
#include "support/temp_dir.h"

using Corvane::SaveManager;
using engine::SaveStore;
using engine::SaveType;

namespace {

namespace fs = std::filesystem;

// Writes through the static SaveManager calls or the manager instance, then looks at the current
// SaveStore to see which key, type and text arrived. The store is shared state that both sides
// reach through SaveStore::Current, so a test can swap it or erase it between steps. Level
// progress takes another path: the manager calls an ILevelProgressStore, which it gets from the
// runtime's container or from its levelManager field. The two listeners here record those calls,
// one as a plain object and the other as a component that can be destroyed.
struct FakeProgress : Corvane::ILevelProgressStore {
    std::vector<std::string> calls;
    void LoadValues() override { calls.push_back("load"); }
    void SaveValues() override { calls.push_back("save"); }
};

// The level manager is a component in the game: the save manager must let go of it when it is destroyed.
class ProgressComponent : public engine::Behaviour, public Corvane::ILevelProgressStore {
  public:
    // Counts the loads that reached this component, to be compared before its object is destroyed.
    int loads = 0;
    void LoadValues() override { ++loads; }
    void SaveValues() override {}
};

class SaveManagerTest : public core_test::CoreTest {};

TEST_F(SaveManagerTest, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(SaveManager::LoadValue(Keys::PLAYED_LEVEL_COUNT, 0), 0);
    EXPECT_TRUE(SaveManager::LoadValue(Keys::SOUNDS_ENABLED, true));
    EXPECT_TRUE(SaveManager::LoadValue(Keys::VIBRATION_ENABLED, true));
    // The key is absent, which is different from being stored as false; HasKey is what tells the
    // two apart.
    EXPECT_FALSE(SaveStore::Current().HasKey(Keys::IS_NOT_FIRST_OPEN));
}

TEST_F(SaveManagerTest, TypedValuesRoundTripWithTheTypeTheyWereWrittenWith) {
    // Each value is read back below with a default that differs from it, so a key that was not
    // written would fail the comparison. The type is part of what is stored, which means the
    // argument type at the call decides how the entry is recorded.
    SaveManager::SaveValue<bool>("flag", false);
    SaveManager::SaveValue("count", 42);
    // 12.25 has an exact binary form, so the value can be compared for equality after the round
    // trip.
    SaveManager::SaveValue("seconds", 12.25f);
    EXPECT_FALSE(SaveManager::LoadValue("flag", true));
    EXPECT_EQ(SaveManager::LoadValue("count", 0), 42);
    EXPECT_EQ(SaveManager::LoadValue("seconds", 0.0f), 12.25f);
    EXPECT_EQ(SaveStore::Current().TypeOf("flag"), SaveType::Bool);
    EXPECT_EQ(SaveStore::Current().TypeOf("count"), SaveType::Int);
    EXPECT_EQ(SaveStore::Current().TypeOf("seconds"), SaveType::Float);
}

TEST_F(SaveManagerTest, AValueSavedInOneRunIsReadInALaterRun) {
    // Declared first so that the directory outlives both stores opened on a file inside it.
    const test_support::TempDir dir("core-save");
    fs::path file = dir / "save.db";
    SaveStore::SetCurrent(std::make_shared<engine::SqliteSaveStore>(file));
    SaveManager::SaveValue(Keys::CURRENT_LEVEL, 7);
    SaveStore::SetCurrent(nullptr);  // the first run ends: its store is closed

    // A second store object on the same path has nothing of the first in memory, so the 7 read
    // below can only have come from the file.
    SaveStore::SetCurrent(std::make_shared<engine::SqliteSaveStore>(file));
    EXPECT_EQ(SaveManager::LoadValue(Keys::CURRENT_LEVEL, 0), 7);
    // Releases the store while its directory still exists, as dir is destroyed when the test ends.
    SaveStore::SetCurrent(nullptr);
}

TEST_F(SaveManagerTest, TimeSpentEventWritesTheEightMilestonesAllFalseOnANewManager) {
    SaveManager::I()->SaveTimeSpentEvent();
    std::vector<std::string> keys;
    for (const auto& e : SaveStore::Current().Keys()) {
        EXPECT_EQ(e.type, SaveType::Bool) << e.key;
        // The store lists its values as text, so a false flag appears as the word "false".
        EXPECT_EQ(e.value, "false") << e.key;
        keys.push_back(e.key);
    }
    // In key order (the store lists byte-wise).
    EXPECT_EQ(keys, (std::vector<std::string>{"timeSpentEvent10", "timeSpentEvent15", "timeSpentEvent20",
                                              "timeSpentEvent25", "timeSpentEvent30", "timeSpentEvent40",
                                              "timeSpentEvent5", "timeSpentEvent50"}));
}

TEST_F(SaveManagerTest, EachMilestoneFlagGoesUnderItsOwnMinuteKey) {
    SaveManager* m = SaveManager::I();
    // Only two of the eight flags are set, so a flag written under a neighbour's key would be
    // noticed in the values read at the end.
    m->timeSpentEventSentMin15 = true;
    m->timeSpentEventSentMin50 = true;
    std::vector<std::string> writes;
    // The listener sees the writes as they happen. That gives the order of minutes, 5 to 50, which
    // the sorted listing of the store cannot show.
    SaveStore::Current().AddWriteListener(
        [&](const std::string& key, SaveType, const engine::SaveValue&) { writes.push_back(key); });
    m->SaveTimeSpentEvent();
    EXPECT_EQ(writes, (std::vector<std::string>{"timeSpentEvent5", "timeSpentEvent10", "timeSpentEvent15",
                                                "timeSpentEvent20", "timeSpentEvent25", "timeSpentEvent30",
                                                "timeSpentEvent40", "timeSpentEvent50"}));
    EXPECT_TRUE(SaveManager::LoadValue("timeSpentEvent15", false));
    EXPECT_TRUE(SaveManager::LoadValue("timeSpentEvent50", false));
    // The default is true here, so a false result proves that false was stored.
    EXPECT_FALSE(SaveManager::LoadValue("timeSpentEvent5", true));
}

TEST_F(SaveManagerTest, CounterSavesWriteTheirFieldUnderTheirKeyAndType) {
    SaveManager* m = SaveManager::I();
    // Three different values, so that a save which picked up another counter's field would write
    // the wrong text.
    m->watchedInterCount = 3;
    m->watchedRewardedCount = 5;
    m->lifeTimeElapsedTime = 61.5f;
    struct Case {
        std::function<void()> save;
        const char* key;
        SaveType type;
        std::string value;
    };
    const Case cases[] = {
        {[m] { m->SaveWatchedInterCount(); }, "watchedInterCountSaveKey", SaveType::Int, "3"},
        {[m] { m->SaveWatchedRewardedCount(); }, "watchedRewardedCountSaveKey", SaveType::Int, "5"},
        {[m] { m->SaveLifeTimeElapsedTime(); }, "lifeTimeElapsedTimeSaveKey", SaveType::Float, "61.5"},
    };
    for (const Case& c : cases) {
        // Erased before each save, so the single entry found afterwards must come from that save
        // alone.
        SaveStore::Current().DeleteAll();
        c.save();
        auto entries = SaveStore::Current().Keys();
        // Has to be an assertion, since entries[0] is read next and would not exist in an empty
        // list.
        ASSERT_EQ(entries.size(), 1u) << c.key;
        EXPECT_EQ(entries[0].key, c.key);
        EXPECT_EQ(entries[0].type, c.type) << c.key;
        EXPECT_EQ(entries[0].value, c.value) << c.key;
    }
}

TEST_F(SaveManagerTest, AfterErasingTheStoreEveryKeyReadsItsDefaultAgain) {
    SaveManager::SaveValue(Keys::PLAYED_LEVEL_COUNT, 12);
    SaveManager::SaveValue(Keys::SOUNDS_ENABLED, false);
    SaveManager::SaveValue(Keys::IS_NOT_FIRST_OPEN, true);
    SaveManager::SaveValue("goldKey", 250.0f);
    SaveStore::Current().DeleteAll();
    // Each default differs from the value saved above, for example 0 against 12 and 20 against
    // 250, so a value that survived the erasing would be seen.
    EXPECT_EQ(SaveManager::LoadValue(Keys::PLAYED_LEVEL_COUNT, 0), 0);
    EXPECT_TRUE(SaveManager::LoadValue(Keys::SOUNDS_ENABLED, true));
    EXPECT_FALSE(SaveStore::Current().HasKey(Keys::IS_NOT_FIRST_OPEN));
    EXPECT_EQ(SaveManager::LoadValue("goldKey", 20.0f), 20.0f);
}

TEST_F(SaveManagerTest, TheLevelProgressIsLoadedOnCreationAndSavedOnExitAndQuit) {
    FakeProgress progress;
    engine::Container container;
    container.Bind<Corvane::ILevelProgressStore>(&progress);
    // The container must be in place before the first I(), because creating the manager already
    // loads the progress.
    rt.SetContainer(&container);

    SaveManager* m = SaveManager::I();
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"load"}));
    // Creation gave the first "load" and this call gives the second. SaveOnExit then saves once
    // and Quit saves again, which makes the expected load, load, save, save.
    m->LoadOnAwake();
    m->SaveOnExit();
    rt.Quit();
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"load", "load", "save", "save"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // The container is a local and is destroyed before the fixture's runtime, so the runtime must
    // let go of it here.
    rt.SetContainer(nullptr);
}

TEST_F(SaveManagerTest, WithoutALevelManagerTheProgressCallsOnlyWarn) {
    // Creation tries to load and finds no level manager, which gives the one "not loaded" warning;
    // SaveOnExit gives the one "not saved". Neither is an error that stops the manager.
    SaveManager* m = SaveManager::I();
    m->SaveOnExit();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "SaveManager has no level manager; the level progress is not loaded"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "SaveManager has no level manager; the level progress is not saved"),
              1);

    auto* levels = engine::CreateObject("level manager")->AddComponent<ProgressComponent>();
    m->levelManager = levels;
    m->LoadOnAwake();
    EXPECT_EQ(levels->loads, 1);
    engine::DestroyImmediate(&levels->gameObject());
    m->LoadOnAwake();  // the destroyed level manager is not reached
    // The count of 2 comes from the creation and from the call after the destruction. The load in
    // between reached the component and added no warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "the level progress is not loaded"), 2);
}

// Saved data is found by these exact strings, so changing a save key would make existing saves
// read as defaults. Several values do not follow from the constant's name, such as HIGH_SCORE with
// "lastSavedBestScore", so they cannot be derived from it.
TEST(Keys, TheSaveFormatAndNamesAreFixed) {
    const std::pair<const char*, const char*> constants[] = {
        {Keys::PLAYED_LEVEL_COUNT, "playedLevelCount"},
        {Keys::CURRENT_LEVEL, "currentLevel"},
        {Keys::IS_NOT_FIRST_OPEN, "notFirstOpen"},
        {Keys::INTER_LEVEL_NO, "interLevelNo"},
        {Keys::SOUNDS_ENABLED, "SoundsEnabled"},
        {Keys::VIBRATION_ENABLED, "VibrationsEnabled"},
        {Keys::WATCHED_REWARDED_COUNT_SAVE_KEY, "watchedRewardedCountSaveKey"},
        {Keys::WATCHED_INTER_COUNT_SAVE_KEY, "watchedInterCountSaveKey"},
        {Keys::LIFE_TIME_ELAPSED_TIME_SAVE_KEY, "lifeTimeElapsedTimeSaveKey"},
        {Keys::TIME_SPENT_EVENT_SAVE_KEY, "timeSpentEvent"},
        {Keys::CURRENT_MONEY, "currentMoney"},
        {Keys::HIGH_SCORE, "lastSavedBestScore"},
        {Keys::EDITOR, "Editor"},
        {Keys::DEFAULT, "Default"},
        {Keys::RESOURCES_PATH_OBJECT_NAME, ""},
        {Keys::ANIM_RUN, "Run"},
        {Keys::ANIM_IDLE, "Idle"},
        {Keys::ANIM_MODE, "AnimMode"},
        {Keys::AnimatorKeywords::VICTORY, "Victory"},
        {Keys::AnimatorKeywords::TAKE_HIT, "TakeHit"},
        {Keys::AnimatorKeywords::IDLE, "Idle"},
        {Keys::AnimatorKeywords::WALK, "Walk"},
        {Keys::AnimatorKeywords::ATTACK, "Attack"},
        {Keys::HapticKeywords::CLICK, "Click"},
        {Keys::SoundKeywords::CLICK, "Click"},
        {Keys::TAG_UNTAGGED, "Untagged"},
        {Keys::TAG_PLAYER, "Player"},
        {Keys::TAG_FINISH, "Finish"},
        {Keys::TAG_RESPAWN, "Respawn"},
        {Keys::TAG_EDITOR_ONLY, "EditorOnly"},
        {Keys::TAG_MAIN_CAMERA, "MainCamera"},
        {Keys::LAYER_DEFAULT, "Default"},
        {Keys::LAYER_TRANSPARENT_FX, "TransparentFX"},
        {Keys::LAYER_IGNORE_RAYCAST, "Ignore Raycast"},
        {Keys::LAYER_WATER, "Water"},
        {Keys::LAYER_UI, "UI"},
    };
    // EXPECT_STREQ compares the characters; an ordinary equality check would compare the two
    // pointers.
    for (const auto& [constant, value] : constants) EXPECT_STREQ(constant, value);
}

}  // namespace
