// The remote options object and the configuration installer: created on first need, fetched once,
// detached to the root, and what remote values (valid, missing or broken) do to the level order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/config_installer.h"
#include "flow/remote_config_data.h"
#include "flow_world.h"
#include "platform/prefab.h"

namespace flow_test {
namespace {

using Corvane::RemoteConfig::RemoteConfigData;
using Corvane::RemoteConfig::RemoteLevelConfig;

// The test keeps the same shared object the Sdk holds, so values can still be Set after
// installing. Set them before the remote options are made, because that is when they are fetched.
std::shared_ptr<engine::RecordingRemoteValues> InstallRemote() {
    auto remote = std::make_shared<engine::RecordingRemoteValues>();
    engine::Sdk::SetRemoteValues(remote);
    return remote;
}

TEST(RemoteOptions, RemoteLevelOptionsReplaceTheAuthoredOnesAndChangeTheLevelOrder) {
    // Level numbers count from 1 and the index lists from 0, so switching off level 7 would drop
    // index 6.
    FlowWorld w(
        {.levelCount = 10, .useRemoteLevelConfig = true, .switchedOff = {RemoteLevelConfig{7, false}}});
    // The list leaves level 7 out, so its return proves replacement rather than merging. Level 2
    // switched off removes index 1, and looping from level 4 means starting at index 3.
    InstallRemote()->Set("levelConfig",
                         R"({"levelConfigs": [{"levelNumber": 2, "isEnabled": false},
                                              {"levelNumber": 4, "isEnabled": true}],
                             "levelToLoopFrom": 4})");
    // The capture has to exist before Build, which is when the fetch results are logged.
    engine::LogCapture log;
    w.Build();
    EXPECT_TRUE(log.Contains("levelConfigTrue"));
    EXPECT_TRUE(log.Contains("popupOptionsFalse"));
    // The remote object replaced the authored one as a whole: level 7 is back, level 2 is gone.
    EXPECT_EQ(w.levelManager->levelIndexesToUse, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.levelManager->levelIndexesToUseAfterLoop, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    w.levelManager->LoadCurrentLevel();
    // One step from index 0 lands on index 2, since index 1 is no longer in the order. That is the
    // level named "level 3".
    w.levelManager->SetNextLevel();
    w.levelManager->LoadCurrentLevel();
    EXPECT_EQ(w.levelManager->GetCurrentGameLevelData()->name, "level 3");
}

TEST(RemoteOptions, WithoutARemoteValueTheAuthoredDefaultsAreUsed) {
    FlowWorld w({.levelCount = 10, .switchedOff = {RemoteLevelConfig{3, false}}});
    // A source is present but holds no value for the key, which is a different case from a value
    // that cannot be read.
    InstallRemote();
    engine::LogCapture log;
    w.Build();
    EXPECT_TRUE(log.Contains("levelConfigFalse"));
    // Ten levels less the switched-off level 3 leave 9.
    EXPECT_EQ(w.levelManager->maxLevelCount, 9);
}

TEST(RemoteOptions, ABrokenRemoteValueWarnsOnceNamingTheKeyAndKeepsTheDefault) {
    // Three ways to fail: text that does not parse, a string where a number belongs, and an array
    // where an object belongs.
    for (const char* broken : {"{not json", R"({"levelToLoopFrom": "four"})", "[1, 2]"}) {
        SCOPED_TRACE(broken);
        // World, source and log capture are made anew in each round, so the warning count starts
        // from zero for each broken value.
        FlowWorld w({.levelCount = 10, .switchedOff = {RemoteLevelConfig{3, false}}});
        InstallRemote()->Set("levelConfig", broken);
        engine::LogCapture log;
        w.Build();
        // The total and the filtered count are both 1, so the only warning is the one that names
        // the key.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"levelConfig\""), 1);
        EXPECT_EQ(w.levelManager->maxLevelCount, 9);  // the authored switch still applies
        // The authored list still has its single entry: the failed read neither emptied it nor
        // added to it.
        ASSERT_EQ(w.remote->levelConfig.value.levelConfigs.size(), 1u);
    }
}

// Runs the installer against a bare container, without a FlowWorld. Tests adjust `data` first and
// then call Install, which hands it to the installer.
class ConfigInstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        engine::Sdk::ResetToRecording();
        // The builder is found by name, so this string must match the one in
        // defaultRemoteConfigDataPrefab below. Its loop level of 3 is the default that a fetched
        // value has to displace.
        engine::PrefabRegistry::Register("RemoteConfigData", [](engine::SceneObject& root) {
            auto* data = root.AddComponent<RemoteConfigData>();
            data->levelConfig.key = "levelConfig";
            data->levelConfig.value.levelToLoopFrom = 3;
        });
        data = std::make_shared<Marlune::Config::ConfigInstallerData>();
        data->soundConfig = std::make_shared<Marlune::Config::SoundConfig>();
        data->corvaneConfig = std::make_shared<Marlune::Config::CorvaneConfig>();
        data->levelConfig = std::make_shared<Corvane::SO::LevelConfig>();
        data->defaultRemoteConfigDataPrefab = {"RemoteConfigData"};
        // Lets components added later have their Inject called with this container, which the
        // shared-instance test relies on.
        runtime.SetContainer(&container);
        projectContext = engine::CreateObject("ProjectContext");
        engine::DontDestroyOnLoad(*projectContext);
    }
    void TearDown() override {
        // The prefab registry, Sdk and log settings are global, so they are put back to keep one
        // test from affecting the next.
        engine::PrefabRegistry::Clear();
        engine::Sdk::ResetToRecording();
        engine::Log::SetStderrEnabled(true);
    }

    // The installer is a local and is gone when this returns, while the remote options are
    // resolved later. Their binding must therefore not depend on the installer object still
    // existing.
    void Install() {
        Marlune::Config::ConfigInstaller installer(data, &projectContext->transform());
        container.Install(installer);
    }

    std::shared_ptr<Marlune::Config::ConfigInstallerData> data;
    // Declared before the runtime that is given its address, so it is destroyed after it.
    engine::Container container;
    engine::Runtime runtime;
    engine::SceneObject* projectContext = nullptr;
};

TEST_F(ConfigInstallerTest, BindsTheConfigurationAndMakesTheRemoteOptionsOnFirstNeed) {
    auto remote = InstallRemote();
    // Differs from the prefab's 3, so reading 5 later shows that the fetched value won.
    remote->Set("levelConfig", R"({"levelToLoopFrom": 5})");
    auto corvane = std::make_shared<Marlune::Config::CorvaneConfig>();
    corvane->fpsDisplayEnabled = true;
    data->corvaneConfig = corvane;
    auto levels = std::make_shared<Corvane::SO::LevelConfig>();
    levels->levelNoToLoopFrom = 7;
    levels->levelPaths = {"a.json"};
    data->levelConfig = levels;
    Install();
    // Each record is bound as the game's own copy: what the game changes in it stays out of the asset.
    auto* boundLevels = container.Resolve<Corvane::SO::LevelConfig>();
    EXPECT_NE(container.Resolve<Marlune::Config::SoundConfig>(), data->soundConfig.get());
    EXPECT_NE(container.Resolve<Marlune::Config::CorvaneConfig>(), data->corvaneConfig.get());
    EXPECT_NE(boundLevels, data->levelConfig.get());
    EXPECT_TRUE(container.Resolve<Marlune::Config::CorvaneConfig>()->fpsDisplayEnabled);
    EXPECT_EQ(boundLevels->levelNoToLoopFrom, 7);
    EXPECT_EQ(boundLevels->levelPaths, levels->levelPaths);
    // Emptying the bound list and finding the asset's path still there shows that the list was
    // copied too, not just the outer record.
    boundLevels->levelPaths.clear();
    EXPECT_EQ(levels->levelPaths.size(), 1u);
    EXPECT_TRUE(container.Has<RemoteConfigData>());
    EXPECT_EQ(engine::FindObjectOfType<RemoteConfigData>(), nullptr);  // not made yet

    // Capturing across both Resolve calls means a second fetch would raise the count to 2.
    engine::LogCapture log;
    RemoteConfigData* first = container.Resolve<RemoteConfigData>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, container.Resolve<RemoteConfigData>());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "levelConfigTrue"), 1);  // fetched once
    EXPECT_EQ(first->levelConfig.value.levelToLoopFrom, 5);
    // Detached to the root, and still surviving scene loads like the context it was made under.
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_EQ(first->gameObject().scene(), &runtime.persistentScene());
    EXPECT_EQ(projectContext->transform().childCount(), 0);
}

TEST_F(ConfigInstallerTest, TwoInjectedLevelManagersShareOneInstanceOfEachBinding) {
    Install();
    class Consumer : public engine::Behaviour {
      public:
        Corvane::SO::LevelConfig* levels = nullptr;
        RemoteConfigData* remote = nullptr;
        // Each component resolves for itself, so equal pointers mean the container handed out one
        // shared instance per type.
        void Inject(engine::Container& c) override {
            levels = c.Resolve<Corvane::SO::LevelConfig>();
            remote = c.Resolve<RemoteConfigData>();
        }
    };
    auto* a = engine::CreateObject("A")->AddComponent<Consumer>();
    auto* b = engine::CreateObject("B")->AddComponent<Consumer>();
    EXPECT_EQ(a->levels, b->levels);
    EXPECT_EQ(a->remote, b->remote);
    // Counts the objects that exist, which would also reveal a duplicate that neither component
    // points to.
    EXPECT_EQ(engine::FindObjectsOfType<RemoteConfigData>().size(), 1u);
}

TEST_F(ConfigInstallerTest, RejectedAssetsAreBoundAsNewRecords) {
    // Null pointers stand for assets that were rejected. The installer must still bind a usable
    // record for each, so Resolve gives non-null results holding the defaults checked below.
    data->soundConfig = nullptr;
    data->corvaneConfig = nullptr;
    data->levelConfig = nullptr;
    Install();
    auto* corvane = container.Resolve<Marlune::Config::CorvaneConfig>();
    ASSERT_NE(corvane, nullptr);
    EXPECT_TRUE(corvane->debugConsoleEnabled);
    EXPECT_FALSE(corvane->fpsDisplayEnabled);
    EXPECT_EQ(corvane->screenOrientation, Marlune::Config::ScreenOrientation::Portrait);
    ASSERT_NE(container.Resolve<Corvane::SO::LevelConfig>(), nullptr);
    EXPECT_TRUE(container.Resolve<Corvane::SO::LevelConfig>()->LevelSOList.empty());
    EXPECT_NE(container.Resolve<Marlune::Config::SoundConfig>(), nullptr);
}

}  // namespace
}  // namespace flow_test
