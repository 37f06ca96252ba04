/*
 * Loads settings assets from the fixture folder and from small JSON files written on the spot, and
 * checks the records or errors that come back. A load result tests as true and holds the asset, or
 * tests as false and holds an error text made of file, JSON path and reason. Materials go into the
 * global MaterialLibrary, where settings can find them by name, so the fixture empties it around
 * each test. Problems that leave an asset usable, such as an absent sound clip, are logged as
 * warnings, which the tests read through a LogCapture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "content/content_loader.h"
#include "content_test_support.h"
#include "platform/log.h"
#include "platform/material.h"

using namespace Corvane::SO;
using content_test::Fixture;
using content_test::FixtureContext;
using content_test::ScratchDir;

namespace {

// Clearing the library before a test guards against materials left by other suites in the same
// process, and clearing it afterwards keeps this suite's materials from leaking into them.
class SettingsLoading : public testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        engine::MaterialLibrary::Clear();
    }
    void TearDown() override {
        engine::MaterialLibrary::Clear();
        engine::Log::SetStderrEnabled(true);
    }
};

}  // namespace

TEST_F(SettingsLoading, MaterialsFileFillsTheLibrary) {
    ContentLoader loader;
    auto result = loader.LoadMaterials(Fixture("materials.json"));
    ASSERT_TRUE(result) << result.error;
    auto red = engine::MaterialLibrary::Find("SoldierRed");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->color, engine::Rgba(1.0f, 0.2f, 0.2f, 1.0f));
    EXPECT_TRUE(red->HasProperty("_OutlineWidth"));
    EXPECT_TRUE(engine::MaterialLibrary::Has("SoldierBlue"));

    // All or nothing: a broken file adds none of its materials.
    engine::MaterialLibrary::Clear();
    ScratchDir dir;
    // The list has two faults: a colour of three values at index 1 and a repeated name at index 2.
    // The error names the first one alone, so loading stops there. "A" at index 0 is valid by
    // itself, which is what makes the check for its absence meaningful.
    auto file =
        dir.Write("materials.json", R"([{"name": "A"}, {"name": "B", "color": [1, 1, 1]}, {"name": "A"}])");
    EXPECT_EQ(loader.LoadMaterials(file).error,
              file.generic_string() + ": [1].color: expected [r, g, b, a], found an array of 3 values");
    EXPECT_FALSE(engine::MaterialLibrary::Has("A"));
    // The library holds no "A" at this point, so the duplicate can only be the one inside the
    // file.
    file = dir.Write("materials.json", R"([{"name": "A"}, {"name": "A"}])");
    EXPECT_EQ(loader.LoadMaterials(file).error,
              file.generic_string() + ": [1].name: duplicate material name \"A\"");
}

TEST_F(SettingsLoading, ColourTableTakesMaterialsByNameOrInline) {
    ContentLoader loader(FixtureContext());
    ASSERT_TRUE(loader.LoadMaterials(Fixture("materials.json")));
    auto result = loader.LoadSoldierMaterialSettings(Fixture("settings/soldier_materials.json"));
    ASSERT_TRUE(result) << result.error;
    const auto& colours = result.asset->SoldierMaterialDatas;
    ASSERT_EQ(colours.size(), 3u);
    // Comparing the pointers shows that an entry naming a material shares the library's object
    // instead of holding its own copy.
    EXPECT_EQ(colours[1].Material, engine::MaterialLibrary::Find("SoldierBlue"));
    EXPECT_EQ(colours[2].MaterialID, 7);
    EXPECT_EQ(colours[2].Material->color, engine::Rgba(0.1f, 0.9f, 0.2f, 1.0f));
    EXPECT_EQ(colours[2].Material->floats.at("_OutlineWidth"), 0.5f);
    EXPECT_FALSE(engine::MaterialLibrary::Has("SoldierGreen"));  // inline materials stay with their table

    // A context may resolve names itself.
    ContentContext context;
    engine::Material ownMaterial;
    ownMaterial.name = "Own";
    auto own = std::make_shared<const engine::Material>(ownMaterial);
    // The library still holds a "SoldierRed" from the load above, so getting "Own" back proves
    // that the context's resolver is asked in its place. The lambda captures the shared pointer by
    // value and thereby keeps the material alive for as long as the context holds the function.
    context.findMaterial = [own](const std::string& name) { return name == "SoldierRed" ? own : nullptr; };
    ScratchDir dir;
    auto file = dir.Write("colours.json", R"({"SoldierMaterialDatas": [{"Material": "SoldierRed"}]})");
    auto custom = ContentLoader(context).LoadSoldierMaterialSettings(file);
    ASSERT_TRUE(custom) << custom.error;
    EXPECT_EQ(custom.asset->SoldierMaterialDatas[0].Material, own);
}

TEST_F(SettingsLoading, SharedSettingsLoadWithTheirDefaults) {
    ContentLoader loader(FixtureContext());
    auto items = loader.LoadLevelItemSettings(Fixture("settings/level_items.json"));
    ASSERT_TRUE(items) << items.error;
    ItemData side;
    // A new ItemData is closed, so setting the shape is enough to reach the blocked entries; the
    // spawner below has to clear close first to be looked up by its kind.
    side.closeItemType = CloseItemType::Side;
    EXPECT_EQ(items.asset->GetItemPrefab(side).name, "CloseSide");
    ItemData spawner;
    spawner.close = false;
    spawner.itemType = ItemType::SoldierSpawner;
    EXPECT_EQ(items.asset->GetItemPrefab(spawner).name, "SoldierSpawner");
    ASSERT_EQ(items.asset->LevelItemDataList.size(), 3u);
    EXPECT_FALSE(items.asset->LevelItemDataList[2].tileItem);  // an entry may name no template

    auto evolve = loader.LoadEvolveLevelSettings(Fixture("settings/evolve.json"));
    ASSERT_TRUE(evolve) << evolve.error;
    ASSERT_EQ(evolve.asset->EvolveDatas.size(), 3u);
    EXPECT_EQ(evolve.asset->EvolveDatas[1].EvolveValue, 20);
    EXPECT_EQ(evolve.asset->EvolveDatas[2].MergeModelController.name, "MergeModelLarge");

    auto coins = loader.LoadLevelCoinContainer(Fixture("settings/coins.json"));
    ASSERT_TRUE(coins) << coins.error;
    EXPECT_EQ(coins.asset->LevelCoinList, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(coins.asset->InfiniteCoinAmount, 100);

    auto environment = loader.LoadEnvironmentOptions(Fixture("settings/environment.json"));
    ASSERT_TRUE(environment) << environment.error;
    EXPECT_EQ(environment.asset->bgColor, engine::Rgba(0.5f, 0.7f, 1.0f, 1.0f));
    EXPECT_EQ(environment.asset->levelEnvironment.name, "EnvironmentMeadow");

    auto corvane = loader.LoadCorvaneConfig(Fixture("config/corvane_config.json"));
    ASSERT_TRUE(corvane) << corvane.error;
    // This flag and the next are the opposite of what a new record holds, so they can only have
    // come from the asset.
    EXPECT_TRUE(corvane.asset->fpsDisplayEnabled);
    EXPECT_FALSE(corvane.asset->debugConsoleEnabled);
    EXPECT_FLOAT_EQ(corvane.asset->modifiedGameSpeed, 1.5f);
    EXPECT_EQ(corvane.asset->screenOrientation, Marlune::Config::ScreenOrientation::LandscapeLeft);

    ScratchDir dir;
    // An empty object is a valid asset: every member may be left out and then keeps the value of a
    // new record.
    auto empty = loader.LoadCorvaneConfig(dir.Write("corvane.json", "{}"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.asset->debugConsoleEnabled);
    EXPECT_EQ(empty.asset->screenOrientation, Marlune::Config::ScreenOrientation::Portrait);
}

TEST_F(SettingsLoading, SoundTableResolvesClipsNextToItself) {
    ContentLoader loader;
    engine::LogCapture log;
    auto result = loader.LoadSoundConfig(Fixture("config/sound_config.json"));
    ASSERT_TRUE(result) << result.error;
    const auto& sounds = result.asset->allSounds;
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].soundName, "Click");
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.8f);
    EXPECT_EQ(sounds[0].keyCode, "Alpha1");
    // The clip is named relative to the folder of the table, and the loaded entry holds the joined
    // path, normalized and with forward slashes.
    EXPECT_EQ(sounds[0].audioClip, Fixture("config/sounds/click.wav").lexically_normal().generic_string());
    // A clip that is not there leaves its entry silent and the table usable.
    EXPECT_TRUE(sounds[1].audioClip.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "allSounds[1].audioClip: sound file "), 1);
    EXPECT_EQ(sounds[2].keyCode, "None");
    EXPECT_FLOAT_EQ(sounds[2].volume, 1.0f);
    EXPECT_TRUE(sounds[2].audioClip.empty());
}

// Clips from several folders, one after another: each is found (or not) where it is named.
TEST_F(SettingsLoading, SoundClipsAreLookedUpInTheirOwnFolders) {
    ScratchDir dir;
    dir.Write("a/one.wav", "x");
    dir.Write("b/two.wav", "x");
    dir.Write("b/three.wav/inside", "x");  // a folder named like a clip
    // The table lies in config, so "../a/one.wav" leads to a/one.wav under the scratch folder.
    // Entries switch between folders and come back to earlier ones, and "../a/two.wav" names a
    // file that exists in b alone. A lookup that mixed up what it knows of one folder with another
    // would give a wrong answer here.
    const auto table = dir.Write("config/sounds.json", R"({"allSounds": [
        {"audioClip": "../a/one.wav"}, {"audioClip": "../b/two.wav"}, {"audioClip": "../a/two.wav"},
        {"audioClip": "../b/three.wav"}, {"audioClip": "../c/one.wav"}, {"audioClip": "../a/one.wav/x"},
        {"audioClip": "../b/two.wav"}, {"audioClip": "../a/one.wav"}, {"audioClip": "../b/"}]})");
    ContentLoader loader;
    engine::LogCapture log;
    auto result = loader.LoadSoundConfig(table);
    ASSERT_TRUE(result) << result.error;
    // Loaded clip paths are normalized, so the expected prefix has to be normalized too or equal
    // paths could differ as text.
    const std::string root = dir.path().lexically_normal().generic_string();
    // Lines up with the table by index; an empty text stands for an entry that ends up without a
    // clip.
    const std::string found[] = {"a/one.wav", "b/two.wav", "", "", "", "", "b/two.wav", "a/one.wav", ""};
    ASSERT_EQ(result.asset->allSounds.size(), std::size(found));
    for (std::size_t i = 0; i < std::size(found); ++i)
        EXPECT_EQ(result.asset->allSounds[i].audioClip, found[i].empty() ? "" : root + "/" + found[i]) << i;
    // The two wordings separate a path that leads nowhere from one that leads to a folder. Entry 5
    // goes through a file as if it were a folder and counts as not found, while entry 8 names the
    // folder b itself and keeps its trailing slash in the message.
    const std::string source = root + "/config/sounds.json: allSounds[";
    for (const std::string& line :
         {source + "2].audioClip: sound file " + root + "/a/two.wav not found; the entry has no clip",
          source + "3].audioClip: sound file " + root +
              "/b/three.wav is not a regular file; the entry has no clip",
          source + "4].audioClip: sound file " + root + "/c/one.wav not found; the entry has no clip",
          source + "5].audioClip: sound file " + root + "/a/one.wav/x not found; the entry has no clip",
          source + "8].audioClip: sound file " + root + "/b/ is not a regular file; the entry has no clip"})
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, line), 1) << line;
    // Nine entries, four of them found: the total of five shows that no found clip warned and no
    // missing one warned twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);
}

TEST_F(SettingsLoading, BrokenSettingsGiveOneErrorWithPathAndReason) {
    using Loader = std::function<std::string(ContentLoader&, const std::filesystem::path&)>;
    // The load methods return results of different asset types. Reducing each to its error text
    // gives them one signature, so a single table of cases can drive them all.
    const Loader colours = [](ContentLoader& l, const auto& f) {
        return l.LoadSoldierMaterialSettings(f).error;
    };
    const Loader items = [](ContentLoader& l, const auto& f) { return l.LoadLevelItemSettings(f).error; };
    const Loader evolve = [](ContentLoader& l, const auto& f) { return l.LoadEvolveLevelSettings(f).error; };
    const Loader coins = [](ContentLoader& l, const auto& f) { return l.LoadLevelCoinContainer(f).error; };
    const Loader environment = [](ContentLoader& l, const auto& f) {
        return l.LoadEnvironmentOptions(f).error;
    };
    const Loader corvane = [](ContentLoader& l, const auto& f) { return l.LoadCorvaneConfig(f).error; };
    const Loader sound = [](ContentLoader& l, const auto& f) { return l.LoadSoundConfig(f).error; };
    const Loader remote = [](ContentLoader& l, const auto& f) { return l.LoadRemoteOptions(f).error; };
    // The expected message is put together from path and reason, while what merely labels a
    // failing case in the test output.
    struct Case {
        const char* what;
        Loader load;
        std::string text;
        std::string path;
        std::string reason;
    };
    // Every remote option is required, so these three are given in valid form and levelConfig
    // stays the only thing wrong in the cases that use them.
    const std::string remoteRest =
        R"("settingsOptions": {"key": "s"}, "interstitialOptions": {"key": "i"}, "popupOptions": {"key": "p"})";
    // Paths join members with dots and put list positions in brackets, counted from 0. A missing
    // member is reported under the path it would have had, as in SoldierMaterialDatas[0].Material.
    // For a name or number outside an enumeration, the reason also lists the accepted names.
    const std::vector<Case> cases = {
        {"unknown material", colours, R"({"SoldierMaterialDatas": [{"Material": "Nope"}]})",
         "SoldierMaterialDatas[0].Material", "unknown material \"Nope\""},
        {"unknown mark", colours, R"({"SoldierMaterialDatas": [{"Material": "SoldierRed", "Mark": "Star"}]})",
         "SoldierMaterialDatas[0].Mark",
         "unknown mark \"Star\" (expected Circle, Square, Diamond, Triangle, TriangleDown or Hexagon)"},
        {"colour without material", colours, R"({"SoldierMaterialDatas": [{"MaterialID": 1}]})",
         "SoldierMaterialDatas[0].Material", "missing; every colour needs a material (a name or an object)"},
        {"inline material without name", colours,
         R"({"SoldierMaterialDatas": [{"Material": {"color": [1, 1, 1, 1]}}]})",
         "SoldierMaterialDatas[0].Material.name", "missing; a material needs a name"},
        {"material float not a number", colours,
         R"({"SoldierMaterialDatas": [{"Material": {"name": "M", "floats": {"_OutlineWidth": "wide"}}}]})",
         "SoldierMaterialDatas[0].Material.floats._OutlineWidth", "expected a number, found string \"wide\""},
        {"unknown tile template", items,
         R"({"LevelItemDataList": [{"itemType": "Soldier", "tileItem": "Tank"}]})",
         "LevelItemDataList[0].tileItem", "unknown template \"Tank\""},
        {"unknown blocked shape", items, R"({"LevelCloseItemDataList": [{"closeItemType": 9}]})",
         "LevelCloseItemDataList[0].closeItemType",
         "unknown CloseItemType value 9 (expected Square, Corner, Side, OneColumnMiddle, OneColumnSide or "
         "FullRounded)"},
        {"unknown merge model", evolve,
         R"({"EvolveDatas": [{"EvolveValue": 1, "MergeModelController": "Huge"}]})",
         "EvolveDatas[0].MergeModelController", "unknown template \"Huge\""},
        {"coin not a number", coins, R"({"LevelCoinList": [10, "twenty"]})", "LevelCoinList[1]",
         "expected an integer, found string \"twenty\""},
        {"bad background", environment, R"({"bgColor": "blue"})", "bgColor",
         "expected [r, g, b, a], found string \"blue\""},
        {"game speed over 5", corvane, R"({"modifiedGameSpeed": 6})", "modifiedGameSpeed",
         "6 is outside the range 0 to 5"},
        {"unknown orientation", corvane, R"({"screenOrientation": "Sideways"})", "screenOrientation",
         "unknown ScreenOrientation \"Sideways\" (expected Portrait, PortraitUpsideDown, LandscapeLeft, "
         "LandscapeRight "
         "or AutoRotation)"},
        {"volume over 1", sound, R"({"allSounds": [{"soundName": "Click", "volume": 1.5}]})",
         "allSounds[0].volume", "1.5 is outside the range 0 to 1"},
        {"sounds not a list", sound, R"({"allSounds": {"Click": 1}})", "allSounds",
         "expected an array, found an object"},
        {"remote option without key", remote, R"({"levelConfig": {"value": {}}, )" + remoteRest + "}",
         "levelConfig.key", "the remote key is empty"},
        {"remote option missing", remote, "{" + remoteRest + "}", "levelConfig",
         "missing; every remote option needs its key"},
        {"remote default of the wrong type", remote,
         R"({"levelConfig": {"key": "l", "value": {"levelToLoopFrom": true}}, )" + remoteRest + "}",
         "levelConfig.value.levelToLoopFrom", "expected an integer, found true"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so it has to be loaded before the next one is
        // written.
        auto file = dir.Write("asset.json", c.text);
        ContentLoader loader(FixtureContext());
        // A new capture for each case keeps the count below from including errors of earlier
        // cases.
        engine::LogCapture log;
        EXPECT_EQ(c.load(loader, file), file.generic_string() + ": " + c.path + ": " + c.reason);
        // The error is returned and also logged, exactly once; a second log call at another level
        // of the loader would fail here.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }
}

TEST_F(SettingsLoading, EvolveEntriesOutOfOrderWarn) {
    ScratchDir dir;
    auto file = dir.Write("evolve.json", R"({"EvolveDatas": [{"EvolveValue": 10}, {"EvolveValue": 5}]})");
    engine::LogCapture log;
    // Order is a matter for a warning and not an error: 5 after 10 is reported at the later entry,
    // index 1, and the load still succeeds.
    EXPECT_TRUE(ContentLoader().LoadEvolveLevelSettings(file));
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning, "EvolveDatas[1]: EvolveValue 5 is below the one before (10)"),
        1);
}

TEST_F(SettingsLoading, ConfigInstallerLoadsWhatItBinds) {
    ContentLoader loader(FixtureContext(3));
    ASSERT_TRUE(loader.LoadMaterials(Fixture("materials.json")));
    engine::LogCapture log;
    auto result = loader.LoadConfigInstaller(Fixture("config/config_installer.json"));
    ASSERT_TRUE(result) << result.error;
    const auto& installer = *result.asset;
    ASSERT_TRUE(installer.soundConfig);
    EXPECT_EQ(installer.soundConfig->allSounds.size(), 3u);
    ASSERT_TRUE(installer.corvaneConfig);
    EXPECT_TRUE(installer.corvaneConfig->fpsDisplayEnabled);
    ASSERT_TRUE(installer.levelConfig);
    EXPECT_EQ(installer.levelConfig->LevelSOList.size(), 3u);
    EXPECT_EQ(installer.defaultRemoteConfigDataPrefab.name, "RemoteConfigData");

    // A referenced asset that fails is none; its own error says why.
    ScratchDir dir;
    // Referenced names are resolved next to the installer, so this file is found and then fails on
    // a number that is no ScreenOrientation. The levelConfig reference fails differently, as no
    // missing.json is written.
    dir.Write("corvane.json", R"({"screenOrientation": 12})");
    auto file =
        dir.Write("installer.json", R"({"corvaneConfig": "corvane.json", "levelConfig": "missing.json"})");
    // Drops the lines of the first load, so the counts below belong to the partial installer
    // alone.
    log.Clear();
    auto partial = loader.LoadConfigInstaller(file);
    ASSERT_TRUE(partial) << partial.error;
    EXPECT_FALSE(partial.asset->corvaneConfig);
    EXPECT_FALSE(partial.asset->levelConfig);
    // The installer does not mention a sound config at all; such a reference is none, just like
    // one that failed.
    EXPECT_FALSE(partial.asset->soundConfig);
    // Count matches part of a line, so the scratch folder in front of the file name can be left
    // out.
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "corvane.json: screenOrientation: unknown ScreenOrientation value 12"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "missing.json: file not found"), 1);
}

TEST_F(SettingsLoading, RemoteOptionDefaultsCarryKeysAndValues) {
    ContentLoader loader;
    auto result = loader.LoadRemoteOptions(Fixture("config/remote_config_defaults.json"));
    ASSERT_TRUE(result) << result.error;
    const auto& options = *result.asset;
    EXPECT_EQ(options.levelConfig.key, "levelConfig");
    EXPECT_EQ(options.levelConfig.value.levelToLoopFrom, 2);
    ASSERT_EQ(options.levelConfig.value.levelConfigs.size(), 1u);
    // The single entry has to be for level 3, since index 2 means level 3 and an unlisted level
    // would count as enabled.
    EXPECT_FALSE(options.levelConfig.value.CheckIsLevelEnabled(2));
    EXPECT_TRUE(options.settingsOptions.value.isHapticEnabledOnStart);
    EXPECT_EQ(options.interstitialOptions.value.interPlacement, "LevelEnd");
    EXPECT_FLOAT_EQ(options.interstitialOptions.value.interWinWaitTime, 1.5f);
    EXPECT_EQ(options.popupOptions.key, "popupOptions");
    EXPECT_EQ(options.popupOptions.value.rateUsPopupLevel, 5);
}
