/*
 * Feeds level and level-list JSON to ContentLoader and checks the assets, the error text and the
 * captured log lines. Valid fixture files are compared field by field; refused input is mostly
 * made by changing one thing in a small level built in memory, writing it to a scratch directory
 * and loading it back. A refusal must give the same single message in the result and in the log,
 * led by the file and, where a value is at fault, its JSON path. A loader remembers what it loaded
 * by path, so tests that rewrite a file under the same name create a new loader each time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "content/content_loader.h"
#include "content/level_item_settings.h"
#include "content/soldier_material_settings.h"
#include "content_test_support.h"
#include "platform/log.h"
#include "platform/material.h"

using namespace Corvane::SO;
using content_test::Fixture;
using content_test::FixtureContext;
using content_test::ScratchDir;
using nlohmann::json;

namespace {

// The material library is shared by the whole process, so it is emptied both before and after each
// test. Materials loaded by one test would otherwise still resolve in the next. Stderr logging is
// off while a test runs because refused input is expected here.
class LevelLoading : public testing::Test {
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

// Builds one board cell, with the item inside an "itemData" wrapper. "close" is written out as
// false because an omitted one counts as blocked, and "itemType" is left out because an open item
// without it is read as a soldier. Spawner queues hold the bare item, so callers building a queue
// take ["itemData"] from the result.
json Soldier(int colour, const char* value) {
    return {{"itemData", {{"close", false}, {"soldierData", {{"materialIndex", colour}, {"value", value}}}}}};
}

// Three lines of five cells, a spawner at (0, 1) and a 2 x 2 enemy grid: valid with three colours.
json BaseLevel() {
    json level;
    level["levelPrefab"] = "LevelScenery";
    for (int y = 0; y < 3; ++y) {
        json line;
        // Cycles the colour indices through 0, 1 and 2, so cell (4, 2) gets 6 % 3 = 0 and no cell
        // goes past a table of three colours. The list starts as a null value, which becomes an
        // array at the first push_back.
        for (int x = 0; x < 5; ++x) line["LevelSoldierDataRowList"].push_back(Soldier((x + y) % 3, "+1"));
        level["LevelSoldierDataColumn"].push_back(line);
    }
    // Replaces the soldier placed by the loop, so this must come after the lines exist. The line
    // index comes first: [1][0] is x = 0, y = 1. The two queued items in braces become a JSON
    // array, because neither is a pair that starts with a string.
    level["LevelSoldierDataColumn"][1]["LevelSoldierDataRowList"][0] = {
        {"itemData",
         {{"close", false},
          {"itemType", "SoldierSpawner"},
          {"soldierSpawnerData",
           {{"Direction", "Up"},
            {"SpawnitemDataList", {Soldier(0, "x2")["itemData"], Soldier(1, "-1")["itemData"]}}}}}}};
    for (int y = 0; y < 2; ++y) {
        json line;
        // Both lines hold the values 4 and 5, since the value depends on x alone. One name and
        // value pair inside the outer braces makes each entry an object with an "enemyData"
        // member.
        for (int x = 0; x < 2; ++x) line["EnemyDataRowList"].push_back({{"enemyData", {{"Value", 4 + x}}}});
        level["EnemyDataColumnList"].push_back(line);
    }
    return level;
}

// Takes x before y, although the JSON is indexed by line first. It returns a reference into the
// document, so assigning to it or erasing from it edits the level. Keep x in 0 to 4 and y in 0 to
// 2 for the base level: indexing a non-const array past its end fills it with nulls instead of
// failing.
json& Cell(json& level, int x, int y) {
    return level["LevelSoldierDataColumn"][y]["LevelSoldierDataRowList"][x]["itemData"];
}
// Only meaningful while cell (0, 1) still has its spawner data. On a cell without it, the lookup
// would insert a null "soldierSpawnerData" member.
json& Spawner(json& level) { return Cell(level, 0, 1)["soldierSpawnerData"]; }

}  // namespace

TEST_F(LevelLoading, FixtureLevelLoadsEveryField) {
    ContentLoader loader(FixtureContext());
    // The colour table named by the level refers to materials by name, and SetUp has emptied the
    // library, so the materials are loaded before the level.
    ASSERT_TRUE(loader.LoadMaterials(Fixture("materials.json")));
    // Starts after the materials are loaded, so the zero count below is about the level and the
    // tables it names.
    engine::LogCapture log;
    auto result = loader.LoadGameLevelData(Fixture("levels/level_001.json"));
    // Stops the test here on failure, because result.asset is dereferenced below.
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

    const GameLevelData& level = *result.asset;
    EXPECT_EQ(level.name, "level_001");
    EXPECT_EQ(level.levelPrefab.name, "LevelScenery");
    EXPECT_EQ(level.cameraOffset, engine::Vec3(0.0f, 1.5f, -2.0f));
    EXPECT_EQ(level.BoardWidth(), 5);
    EXPECT_EQ(level.BoardHeight(), 3);

    const ItemData* first = level.CellAt(0, 0);
    EXPECT_FALSE(first->close);
    EXPECT_EQ(first->soldierData.value, "+3");
    EXPECT_TRUE(level.CellAt(2, 0)->close);  // an empty itemData object is a blocked cell
    EXPECT_EQ(level.CellAt(3, 0)->itemType, ItemType::Empty);
    EXPECT_TRUE(level.CellAt(4, 0)->soldierData.unknown);
    EXPECT_EQ(level.CellAt(4, 0)->soldierData.materialIndex, 2);

    // CellAt takes x first, so (0, 1) is the first cell of the second line.
    const ItemData* spawner = level.CellAt(0, 1);
    ASSERT_TRUE(spawner->soldierSpawnerData.has_value());
    EXPECT_EQ(spawner->soldierSpawnerData->Direction, SoldierSpawnerDirection::Left);
    ASSERT_EQ(spawner->soldierSpawnerData->SpawnitemDataList.size(), 2u);
    EXPECT_EQ(spawner->soldierSpawnerData->SpawnitemDataList[1].soldierData.value, "x9");
    EXPECT_EQ(spawner->soldierSpawnerData->SpawnitemDataList[1].itemType, ItemType::Soldier);

    EXPECT_EQ(level.EnemyGridWidth(), 2);
    EXPECT_EQ(level.EnemyGridHeight(), 2);
    EXPECT_EQ(level.EnemyAt(0, 1)->Value, 12);
    EXPECT_EQ(level.EnemyAt(1, 1)->Value, 0);

    // The tables it names are loaded relative to the level, once for the loader.
    ASSERT_TRUE(level.soldierMaterialSettings);
    ASSERT_EQ(level.soldierMaterialSettings->SoldierMaterialDatas.size(), 3u);
    EXPECT_EQ(level.soldierMaterialSettings->SoldierMaterialDatas[0].Material,
              engine::MaterialLibrary::Find("SoldierRed"));
    EXPECT_EQ(level.soldierMaterialSettings->SoldierMaterialDatas[2].Material->name, "SoldierGreen");
    // Compares the pointers, not the contents: asking the same loader for the table by its own
    // path must return the record that the level already holds.
    EXPECT_EQ(level.soldierMaterialSettings,
              loader.LoadSoldierMaterialSettings(Fixture("settings/soldier_materials.json")).asset);
    ASSERT_TRUE(level.LevelItemSettings);
    EXPECT_EQ(level.LevelItemSettings->GetItemPrefab(*level.CellAt(2, 1)).name, "CloseSquare");
}

// Scenery and both tables are optional, unlike the board and the enemy grid. What is absent stays
// empty in the loaded level, so code that uses it must check before dereferencing.
TEST_F(LevelLoading, LevelWithoutSceneryOrTablesIsValid) {
    ContentLoader loader(FixtureContext());
    auto result = loader.LoadGameLevelData(Fixture("levels/level_002.json"));
    ASSERT_TRUE(result) << result.error;
    EXPECT_FALSE(result.asset->levelPrefab);
    EXPECT_FALSE(result.asset->soldierMaterialSettings);
    EXPECT_EQ(result.asset->BoardWidth(), 3);
}

TEST_F(LevelLoading, BrokenLevelGivesOneErrorWithPathAndReason) {
    struct Case {
        const char* what;
        // Receives the whole document by reference, so a case can also replace the root, as "level
        // is a list" does.
        std::function<void(json&)> change;
        std::string path;  // empty with an empty reason: the level is valid
        std::string reason;
    };
    // The path of Cell(l, 4, 2), the last cell of the last line, with the line index first. Cases
    // that change another cell need another prefix.
    const std::string open = "LevelSoldierDataColumn[2].LevelSoldierDataRowList[4].itemData";
    // The path of Spawner(l), which is cell (0, 1).
    const std::string spawner =
        "LevelSoldierDataColumn[1].LevelSoldierDataRowList[0].itemData.soldierSpawnerData";
    // Starts with the closing quote: each case puts the opening quote and the offending text in
    // front, so "\"x" gives "x" in quotes followed by the rule.
    const std::string soldierValue = "\" is not an operator (+ - x /) followed by a digit";
    // The unchanged level comes first. If that case fails, the base level itself is no longer
    // valid and the failures after it say little about their own change.
    const std::vector<Case> cases = {
        {"base", [](json&) {}, "", ""},
        {"bad operator", [](json& l) { Cell(l, 4, 2)["soldierData"]["value"] = "q3"; },
         open + ".soldierData.value", "\"q3" + soldierValue},
        {"digit missing", [](json& l) { Cell(l, 4, 2)["soldierData"]["value"] = "x"; },
         open + ".soldierData.value", "\"x" + soldierValue},
        {"value missing", [](json& l) { Cell(l, 4, 2)["soldierData"].erase("value"); },
         open + ".soldierData.value",
         "missing; an open soldier needs an operator (+ - x /) followed by a digit"},
        {"soldierData missing", [](json& l) { Cell(l, 4, 2).erase("soldierData"); },
         open + ".soldierData.value",
         "missing; an open soldier needs an operator (+ - x /) followed by a digit"},
        {"value not a string", [](json& l) { Cell(l, 4, 2)["soldierData"]["value"] = 3; },
         open + ".soldierData.value", "expected a string, found 3"},
        {"soldierData not an object", [](json& l) { Cell(l, 4, 2)["soldierData"] = "+1"; },
         open + ".soldierData", "expected an object, found string \"+1\""},
        {"close not a bool", [](json& l) { Cell(l, 4, 2)["close"] = "yes"; }, open + ".close",
         "expected true or false, found string \"yes\""},
        {"unknown item type", [](json& l) { Cell(l, 4, 2)["itemType"] = "Soldiers"; }, open + ".itemType",
         "unknown ItemType \"Soldiers\" (expected Soldier, SoldierSpawner or Empty)"},
        {"item type number out of range", [](json& l) { Cell(l, 4, 2)["itemType"] = 7; }, open + ".itemType",
         "unknown ItemType value 7 (expected Soldier, SoldierSpawner or Empty)"},
        {"unknown blocked shape", [](json& l) { Cell(l, 4, 2)["closeItemType"] = "Round"; },
         open + ".closeItemType",
         "unknown CloseItemType \"Round\" (expected Square, Corner, Side, OneColumnMiddle, OneColumnSide or "
         "FullRounded)"},
        {"colour past the table", [](json& l) { Cell(l, 4, 2)["soldierData"]["materialIndex"] = 3; },
         open + ".soldierData.materialIndex", "3 is outside the colour table of 3 colours"},
        {"negative colour", [](json& l) { Cell(l, 4, 2)["soldierData"]["materialIndex"] = -1; },
         open + ".soldierData.materialIndex", "-1 is not a colour index (0 or more)"},
        {"colour not an integer", [](json& l) { Cell(l, 4, 2)["soldierData"]["materialIndex"] = 1.5; },
         open + ".soldierData.materialIndex", "expected an integer, found 1.5"},
        {"spawner without data", [](json& l) { Cell(l, 0, 1).erase("soldierSpawnerData"); }, spawner,
         "missing; an open SoldierSpawner cell needs spawner data"},
        {"spawner data null", [](json& l) { Spawner(l) = nullptr; }, spawner,
         "missing; an open SoldierSpawner cell needs spawner data"},
        {"unknown direction", [](json& l) { Spawner(l)["Direction"] = "Sideways"; }, spawner + ".Direction",
         "unknown DirectionEnum \"Sideways\" (expected Down, Right, Up or Left)"},
        {"queued soldier value",
         [](json& l) { Spawner(l)["SpawnitemDataList"][1]["soldierData"]["value"] = "9"; },
         spawner + ".SpawnitemDataList[1].soldierData.value", "\"9" + soldierValue},
        {"queued soldier colour",
         [](json& l) { Spawner(l)["SpawnitemDataList"][0]["soldierData"]["materialIndex"] = 5; },
         spawner + ".SpawnitemDataList[0].soldierData.materialIndex",
         "5 is outside the colour table of 3 colours"},
        {"queue too long",
         [](json& l) {
             json queue = json::array();
             // One item over the limit of 200. The next case loads exactly 200, so the two
             // together pin the boundary; change both if the limit moves.
             for (int i = 0; i < 201; ++i) queue.push_back(Soldier(0, "+1")["itemData"]);
             Spawner(l)["SpawnitemDataList"] = queue;
         },
         spawner + ".SpawnitemDataList", "201 items; a spawner holds at most 200"},
        {"queue of 200",
         [](json& l) {
             json queue = json::array();
             for (int i = 0; i < 200; ++i) queue.push_back(Soldier(0, "+1")["itemData"]);
             Spawner(l)["SpawnitemDataList"] = queue;
         },
         "", ""},
        {"short line", [](json& l) { l["LevelSoldierDataColumn"][1]["LevelSoldierDataRowList"].erase(4); },
         "LevelSoldierDataColumn[1].LevelSoldierDataRowList",
         "4 cells, but the first line has 5; every board line needs the same length"},
        {"line without cells",
         [](json& l) { l["LevelSoldierDataColumn"][2].erase("LevelSoldierDataRowList"); },
         "LevelSoldierDataColumn[2].LevelSoldierDataRowList",
         "0 cells, but the first line has 5; every board line needs the same length"},
        {"empty board", [](json& l) { l["LevelSoldierDataColumn"] = json::array(); },
         "LevelSoldierDataColumn", "the board is empty"},
        {"no board", [](json& l) { l.erase("LevelSoldierDataColumn"); }, "LevelSoldierDataColumn",
         "missing; the board is empty"},
        {"board not a list", [](json& l) { l["LevelSoldierDataColumn"] = json::object(); },
         "LevelSoldierDataColumn", "expected an array, found an object"},
        {"empty first line",
         [](json& l) { l["LevelSoldierDataColumn"][0]["LevelSoldierDataRowList"] = json::array(); },
         "LevelSoldierDataColumn[0].LevelSoldierDataRowList", "the first board line is empty"},
        {"board too wide",
         [](json& l) {
             // Widens all three lines from 5 to 21 cells. If just one grew, the lines would differ
             // in length, which is an error of its own. The width is reported on the first line.
             for (auto& line : l["LevelSoldierDataColumn"])
                 while (line["LevelSoldierDataRowList"].size() < 21)
                     line["LevelSoldierDataRowList"].push_back(Soldier(0, "+1"));
         },
         "LevelSoldierDataColumn[0].LevelSoldierDataRowList", "21 cells; a board is at most 20 wide"},
        {"board too high",
         [](json& l) {
             // Adds copies of the first line, which has five plain soldiers and no spawner, until
             // there are 21 lines of equal length. The height is then the one thing wrong.
             while (l["LevelSoldierDataColumn"].size() < 21)
                 l["LevelSoldierDataColumn"].push_back(l["LevelSoldierDataColumn"][0]);
         },
         "LevelSoldierDataColumn", "21 lines; a board is at most 20 high"},
        {"empty enemy grid", [](json& l) { l["EnemyDataColumnList"] = json::array(); }, "EnemyDataColumnList",
         "the enemy grid is empty"},
        {"no enemy grid", [](json& l) { l.erase("EnemyDataColumnList"); }, "EnemyDataColumnList",
         "missing; the enemy grid is empty"},
        {"empty first enemy line",
         [](json& l) { l["EnemyDataColumnList"][0]["EnemyDataRowList"] = json::array(); },
         "EnemyDataColumnList[0].EnemyDataRowList", "the first enemy line is empty"},
        {"short enemy line", [](json& l) { l["EnemyDataColumnList"][1]["EnemyDataRowList"].erase(1); },
         "EnemyDataColumnList[1].EnemyDataRowList",
         "1 enemy, but the first line has 2; every enemy line needs the same length"},
        {"enemy grid too wide",
         [](json& l) {
             // Both enemy lines grow together, for the same reason as on the board: unequal
             // lengths would be a second fault.
             for (auto& line : l["EnemyDataColumnList"])
                 while (line["EnemyDataRowList"].size() < 21)
                     line["EnemyDataRowList"].push_back({{"enemyData", {{"Value", 1}}}});
         },
         "EnemyDataColumnList[0].EnemyDataRowList", "21 enemies; an enemy grid is at most 20 wide"},
        {"enemy grid too high",
         [](json& l) {
             while (l["EnemyDataColumnList"].size() < 21)
                 l["EnemyDataColumnList"].push_back(l["EnemyDataColumnList"][0]);
         },
         "EnemyDataColumnList", "21 lines; an enemy grid is at most 20 high"},
        {"enemy value not a number",
         [](json& l) { l["EnemyDataColumnList"][0]["EnemyDataRowList"][1]["enemyData"]["Value"] = "big"; },
         "EnemyDataColumnList[0].EnemyDataRowList[1].enemyData.Value",
         "expected an integer, found string \"big\""},
        {"offset of two",
         [](json& l) {
             // A wrong length is reported on the array itself, while a wrong element, as in the
             // next case, is reported on its index.
             l["cameraOffset"] = {1, 2};
         },
         "cameraOffset", "expected [x, y, z], found an array of 2 values"},
        {"offset not numbers",
         [](json& l) {
             l["cameraOffset"] = {"a", 0, 0};
         },
         "cameraOffset[0]", "expected a number, found string \"a\""},
        {"unknown scenery", [](json& l) { l["levelPrefab"] = "Nope"; }, "levelPrefab",
         "unknown template \"Nope\""},
        {"scenery null", [](json& l) { l["levelPrefab"] = nullptr; }, "", ""},
        {"level is a list", [](json& l) { l = json::array(); }, "",
         "expected an object, found an array of 0 values"},
        // What the board never reads is not checked.
        {"blocked soldier with junk",
         [](json& l) {
             Cell(l, 4, 2) = {{"close", true}, {"soldierData", {{"materialIndex", 99}, {"value", "??"}}}};
         },
         "", ""},
        {"empty cell without value",
         [](json& l) {
             // Replaces the whole item, so there is no soldierData left. The same gap is an error
             // when the cell is an open soldier.
             Cell(l, 4, 2) = {{"close", false}, {"itemType", "Empty"}};
         },
         "", ""},
        {"numbers for enumerations",
         [](json& l) {
             // Enumerations may be given as numbers as well as names, as long as the number is in
             // range; 7 is refused in a case above. This cell has no spawner data, so the load
             // also shows that 2 is not read as SoldierSpawner.
             Cell(l, 4, 2)["itemType"] = 2;
             Spawner(l)["Direction"] = 3;
         },
         "", ""},
    };

    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json level = BaseLevel();
        c.change(level);
        auto file = dir.Write("level.json", level.dump(1));
        // A new loader for each case, because the file name stays the same and a loader would
        // answer from what it remembers of the first load. The colour count of 3 has to be passed
        // in: the base level names no colour table, and without a count the index 3 would be
        // accepted.
        ContentLoader loader(FixtureContext(3));
        engine::LogCapture log;
        auto result = loader.LoadGameLevelData(file);
        // An empty reason marks a valid level. Warnings are allowed here; errors are not.
        if (c.reason.empty()) {
            EXPECT_TRUE(result) << result.error;
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
            continue;
        }
        const std::string expected =
            file.generic_string() + ": " + (c.path.empty() ? "" : c.path + ": ") + c.reason;
        EXPECT_FALSE(result.asset);
        EXPECT_EQ(result.error, expected);
        // Guards the back() call below, which needs at least one line. Being an ASSERT, it ends
        // the whole test, so later cases do not run after a failure here.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.lines().back().text, expected);
    }
}

TEST_F(LevelLoading, FileProblemsAreReportedWithoutAPath) {
    ScratchDir dir;
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string reason;  // the start of the reason
    };
    // The padding is legal JSON whitespace, so size is what gets the file refused. The text around
    // it adds 27 characters, which makes 1,048,603 bytes against a limit of 1,048,576.
    std::string big = "{\"cameraOffset\": [0, 0, 0]" + std::string(1024 * 1024, ' ') + "}";
    const Case cases[] = {
        {"missing", dir.path() / "nothing.json", "file not found"},
        {"directory", dir.path(), "not a regular file"},
        {"over 1 MiB", dir.Write("big.json", big),
         "file is larger than 1 MiB (" + std::to_string(big.size()) + " bytes)"},
        {"syntax", dir.Write("syntax.json", "{\n  \"LevelSoldierDataColumn\": [\n    {\"a\": 1,}\n  ]\n}"),
         "invalid JSON at line 3, column 13: "},
        {"empty", dir.Write("empty.json", ""), "invalid JSON at line 1, column 1: "},
        {"too deep",
         dir.Write("deep.json",
                   "{\"a\": [1, {\"b\":\n" + std::string(63, '[') + std::string(63, ']') + "}]}"),
         "JSON nesting deeper than 64 levels at line 2, column 62, in a[1].b" +
             [] {
                 std::string indexes;
                 for (int i = 0; i < 61; ++i) indexes += "[0]";
                 return indexes;
             }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentLoader loader(FixtureContext(3));
        engine::LogCapture log;
        auto result = loader.LoadGameLevelData(c.file);
        EXPECT_FALSE(result.asset);
        // Searching backwards from position 0 makes this a "starts with" check. The end of the
        // message is left open because the syntax cases go on with the parser's own explanation.
        EXPECT_EQ(result.error.rfind(c.file.lexically_normal().generic_string() + ": " + c.reason, 0), 0u)
            << result.error;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }

    // Brackets inside strings do not count towards the nesting, and 64 levels are allowed.
    std::string deepString = "{\"levelPrefab\": \"" + std::string(100, '[') +
                             "\", \"cameraOffset\": " + std::string(63, '[') + std::string(63, ']') + "}";
    ContentLoader loader(FixtureContext(3));
    auto result = loader.LoadGameLevelData(dir.Write("deep_ok.json", deepString));
    // The text has 64 levels, the root object plus 63 arrays, but it is still no valid level: it
    // has no board and its offset is not three numbers. So the check is that nesting is not the
    // complaint, not that the load succeeds.
    EXPECT_EQ(result.error.find("nesting"), std::string::npos) << result.error;
}

TEST_F(LevelLoading, UnknownMembersAndDoubtfulValuesWarnButLoad) {
    json level = BaseLevel();
    level["colour"] = "red";
    // The misspelt member sits beside the valid "value" from the base level. Without that one the
    // soldier would be refused instead of warned about.
    Cell(level, 1, 2)["soldierData"]["valu"] = "+2";
    Cell(level, 2, 2)["soldierData"]["value"] = "+12";
    // Leaving out "close" makes the queued item blocked, which is accepted in a queue but earns a
    // warning.
    Spawner(level)["SpawnitemDataList"][0].erase("close");
    ScratchDir dir;
    auto file = dir.Write("level.json", level.dump());
    const std::string name = file.generic_string();

    ContentLoader loader(FixtureContext(3));
    engine::LogCapture log;
    auto result = loader.LoadGameLevelData(file);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Four changes, four warnings. The total catches extra warnings that the separate text checks
    // below would miss.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, name + ": colour: unknown member \"colour\" ignored"), 1);
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning,
                  name + ": LevelSoldierDataColumn[2].LevelSoldierDataRowList[1].itemData.soldierData.valu: "
                         "unknown member \"valu\" ignored"),
        1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "soldierData.value: \"+12\": only the first two characters are read"),
              1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "soldierSpawnerData.SpawnitemDataList[0]: blocked item in a spawner queue (close is "
                        "true or omitted)"),
              1);
    // The warning does not shorten the value: the record keeps all three characters, and whoever
    // reads it must take just the first two.
    EXPECT_EQ(result.asset->CellAt(2, 2)->soldierData.value, "+12");
}

TEST_F(LevelLoading, ColourIndicesFollowTheLevelsOwnTableWhenTheGameGivesNone) {
    ContentLoader loader(FixtureContext());  // no colour count: the level's table (3 colours) decides
    ASSERT_TRUE(loader.LoadMaterials(Fixture("materials.json")));
    json level = BaseLevel();
    // The level is written to a scratch directory, so a path relative to it would not reach the
    // fixture table.
    level["soldierMaterialSettings"] = Fixture("settings/soldier_materials.json").generic_string();
    ScratchDir dir;
    EXPECT_TRUE(loader.LoadGameLevelData(dir.Write("ok.json", level.dump())));
    Cell(level, 4, 2)["soldierData"]["materialIndex"] = 3;
    // The same loader is used again, so the changed level needs a new file name; under "ok.json"
    // the earlier result would come back. Index 3 is the first one past a table of three.
    auto result = loader.LoadGameLevelData(dir.Write("past.json", level.dump()));
    EXPECT_NE(result.error.find("materialIndex: 3 is outside the colour table of 3 colours"),
              std::string::npos)
        << result.error;

    // Without any table only negative indices are refused.
    level.erase("soldierMaterialSettings");
    // Four times the size of the earlier table, yet accepted: with neither a count from the game
    // nor a table there is no upper bound to check against.
    Cell(level, 4, 2)["soldierData"]["materialIndex"] = 12;
    EXPECT_TRUE(loader.LoadGameLevelData(dir.Write("free.json", level.dump())));
}

TEST_F(LevelLoading, LevelConfigKeepsTheListPositionOfABrokenLevel) {
    ContentLoader loader(FixtureContext(3));
    ASSERT_TRUE(loader.LoadMaterials(Fixture("materials.json")));
    engine::LogCapture log;
    auto result = loader.LoadLevelConfig(Fixture("level_config.json"));
    ASSERT_TRUE(result) << result.error;
    const LevelConfig& config = *result.asset;
    EXPECT_EQ(config.levelNoToLoopFrom, 2);
    ASSERT_EQ(config.LevelSOList.size(), 3u);
    // Both lists are indexed by level position. Dropping the broken level would move level_002
    // from index 2 to 1 and shift the meaning of every position after it, so its place is kept
    // with an empty pointer.
    ASSERT_EQ(config.levelPaths.size(), 3u);
    EXPECT_TRUE(config.LevelSOList[0]);
    EXPECT_FALSE(config.LevelSOList[1]);
    EXPECT_TRUE(config.LevelSOList[2]);
    EXPECT_EQ(config.levelPaths[1], Fixture("levels/broken_value.json").lexically_normal().generic_string());
    EXPECT_EQ(config.LevelSOList[2]->name, "level_002");

    // The level's own error is the only one: the list stays valid.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.lines().back().text,
              config.levelPaths[1] +
                  ": LevelSoldierDataColumn[0].LevelSoldierDataRowList[1].itemData.soldierData.value: "
                  "\"3+\" is not an operator (+ - x /) followed by a digit");

    // Loading a listed level again gives the same shared record and does not report it twice.
    EXPECT_EQ(loader.LoadGameLevelData(Fixture("levels/level_002.json")).asset, config.LevelSOList[2]);
    // Failures are remembered as well: the second request fails again without adding an error
    // line.
    EXPECT_FALSE(loader.LoadGameLevelData(Fixture("levels/broken_value.json")));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// A fault in the list itself refuses the whole config, whereas a listed level with bad contents
// just leaves an empty place. The list is therefore checked in full before a level is loaded.
TEST_F(LevelLoading, BrokenLevelConfigLoadsNoLevel) {
    ScratchDir dir;
    // A valid level, so the cases that name it fail because of the list and not because of the
    // level.
    dir.Write("levels/a.json", BaseLevel().dump());
    struct Case {
        const char* what;
        std::string text;
        std::string path;
        std::string reason;
    };
    // The wrong entry comes second, after a good path, to show that the good one is not loaded
    // before the rest has been checked.
    const Case cases[] = {
        {"empty list", R"({"LevelSOList": []})", "LevelSOList", "the level list is empty"},
        {"no list", R"({"levelNoToLoopFrom": 3})", "LevelSOList", "missing; the level list is empty"},
        {"entry not a path", R"({"LevelSOList": ["levels/a.json", 4]})", "LevelSOList[1]",
         "expected a string, found 4"},
        {"empty path", R"({"LevelSOList": [""]})", "LevelSOList[0]", "empty asset path"},
        {"loop start text", R"({"levelNoToLoopFrom": "2", "LevelSOList": ["levels/a.json"]})",
         "levelNoToLoopFrom", "expected an integer, found string \"2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = dir.Write("config.json", c.text);
        // config.json is overwritten for each case, so a loader kept from the case before could
        // answer with the old result.
        ContentLoader loader(FixtureContext(3));
        engine::LogCapture log;
        auto result = loader.LoadLevelConfig(file);
        EXPECT_FALSE(result.asset);
        EXPECT_EQ(result.error, file.generic_string() + ": " + c.path + ": " + c.reason);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_FALSE(log.Contains("a.json:"));  // no level was loaded for an invalid list
    }

    // A null entry is an absent level in its place.
    auto file = dir.Write("config.json", R"({"LevelSOList": [null, "levels/a.json"]})");
    ContentLoader loader(FixtureContext(3));
    engine::LogCapture log;
    auto result = loader.LoadLevelConfig(file);
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.asset->LevelSOList.size(), 2u);
    EXPECT_FALSE(result.asset->LevelSOList[0]);
    EXPECT_TRUE(result.asset->LevelSOList[1]);
    // A null entry is a warning and not an error, and the message gives its index so that the gap
    // can be found in the list.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "LevelSOList[0]: no level at this position"), 1);
}

TEST_F(LevelLoading, RegistriesContextChecksRegisteredTemplates) {
    // This registry is also shared by the process, and the fixture does not clear it. Templates
    // left by another test could otherwise make the unknown name resolve.
    engine::PrefabRegistry::Clear();
    // The builder does nothing because the loader's check concerns the registered name.
    engine::PrefabRegistry::Register("LevelScenery", [](engine::SceneObject&) {});
    ScratchDir dir;
    json level = BaseLevel();
    ContentLoader loader(ContentContext::FromRegistries(3));
    EXPECT_TRUE(loader.LoadGameLevelData(dir.Write("known.json", level.dump())));
    level["levelPrefab"] = "Unregistered";
    EXPECT_NE(loader.LoadGameLevelData(dir.Write("unknown.json", level.dump()))
                  .error.find("levelPrefab: unknown template"),
              std::string::npos);
    // The checks above are EXPECTs, so this line is reached even when one of them fails and the
    // registration does not leak into later tests.
    engine::PrefabRegistry::Clear();
}
