/*
 * Builds content records in memory, with no file or loader involved, and checks what they hold and
 * answer. The first tests pin the state of a freshly constructed record and the numbers and names
 * of the enumerations. The later ones fill records by hand and call their lookups: soldier values,
 * board and enemy grids, prefabs and enabled levels. The tests share no state, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include "content/corvane_config.h"
#include "content/game_level_data.h"
#include "content/item_data.h"
#include "content/level_coin_container.h"
#include "content/level_config.h"
#include "content/level_item_settings.h"
#include "content/remote_options.h"

using namespace Corvane::SO;

TEST(ContentRecords, NewRecordsHaveTheAuthoringDefaults) {
    ItemData item;
    EXPECT_TRUE(item.close);
    EXPECT_EQ(item.closeItemType, CloseItemType::Square);
    EXPECT_EQ(item.itemType, ItemType::Soldier);
    EXPECT_EQ(item.soldierData.materialIndex, 0);
    EXPECT_TRUE(item.soldierData.value.empty());
    EXPECT_FALSE(item.soldierData.unknown);
    EXPECT_FALSE(item.soldierSpawnerData.has_value());

    EXPECT_EQ(SoldierSpawnerData{}.Direction, SoldierSpawnerDirection::Down);
    EXPECT_EQ(LevelConfig{}.levelNoToLoopFrom, 2);
    EXPECT_EQ(LevelCoinContainer{}.InfiniteCoinAmount, 100);

    Marlune::Config::CorvaneConfig config;
    EXPECT_TRUE(config.debugConsoleEnabled);
    EXPECT_FALSE(config.fpsDisplayEnabled);
    EXPECT_EQ(config.screenOrientation, Marlune::Config::ScreenOrientation::Portrait);

    GameLevelData level;
    EXPECT_FALSE(level.levelPrefab);
    EXPECT_EQ(level.cameraOffset, engine::Vec3(0.0f));
    EXPECT_EQ(level.BoardWidth(), 0);
    EXPECT_EQ(level.BoardHeight(), 0);
    EXPECT_EQ(level.CellAt(0, 0), nullptr);
}

TEST(ContentRecords, EnumerationsKeepTheirAuthoredNumbers) {
    // A JSON asset can give a CloseItemType as its number, so inserting or reordering enumerators
    // would silently change what existing assets mean.
    EXPECT_EQ(static_cast<int>(ItemType::Empty), 2);
    EXPECT_EQ(static_cast<int>(CloseItemType::FullRounded), 5);
    EXPECT_EQ(static_cast<int>(SoldierSpawnerDirection::Left), 3);
    EXPECT_EQ(EnumName(CloseItemType::OneColumnSide), "OneColumnSide");
    EXPECT_EQ(EnumFromInt<SoldierSpawnerDirection>(1), SoldierSpawnerDirection::Right);
    EXPECT_EQ(EnumFromName<ItemType>("soldier"), std::nullopt);  // names are case-sensitive
    EXPECT_EQ(EnumNameList<ItemType>(), "Soldier, SoldierSpawner or Empty");
}

TEST(ContentRecords, SoldierValueIsTheOperatorAndTheFollowingDigit) {
    struct Case {
        const char* text;
        std::optional<SoldierValue> expected;
    };
    // An operator out of x, +, - and / has to come first, with a digit right after it. A single
    // digit is read, so "+12" gives 1 and not 12.
    const Case cases[] = {
        {"x9", SoldierValue{'x', 9}}, {"+12", SoldierValue{'+', 1}},
        {"-0", SoldierValue{'-', 0}}, {"/3", SoldierValue{'/', 3}},
        {"", std::nullopt},           {"+", std::nullopt},
        {"3+", std::nullopt},         {"*2", std::nullopt},
        {"X2", std::nullopt},         {"+a", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSoldierValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ContentRecords, BoardLinesAreYAndCellsAreX) {
    GameLevelData level;
    level.LevelSoldierDataColumn.resize(3);
    // Numbers run along a line first, so cell (x, y) holds y * 5 + x and cell (0, 2) holds 10.
    // Width and height differ so that swapping x and y would show.
    int n = 0;
    for (auto& line : level.LevelSoldierDataColumn) {
        line.LevelSoldierDataRowList.resize(5);
        for (auto& row : line.LevelSoldierDataRowList) row.itemData.soldierData.materialIndex = n++;
    }
    EXPECT_EQ(level.BoardWidth(), 5);
    EXPECT_EQ(level.BoardHeight(), 3);
    ASSERT_NE(level.CellAt(4, 0), nullptr);
    // Comparing addresses shows that the lookup hands out the stored cell and not a copy of it.
    EXPECT_EQ(level.CellAt(4, 0), &level.LevelSoldierDataColumn[0].LevelSoldierDataRowList[4].itemData);
    EXPECT_EQ(level.CellAt(0, 2)->soldierData.materialIndex, 10);
    EXPECT_EQ(level.CellAt(5, 0), nullptr);
    EXPECT_EQ(level.CellAt(0, 3), nullptr);
    EXPECT_EQ(level.CellAt(-1, 0), nullptr);

    level.EnemyDataColumnList.resize(2);
    level.EnemyDataColumnList[0].EnemyDataRowList.resize(4);
    level.EnemyDataColumnList[1].EnemyDataRowList.resize(4);
    // As on the board, and despite the names, the outer list is y and the inner one x: this entry
    // is EnemyAt(3, 1).
    level.EnemyDataColumnList[1].EnemyDataRowList[3].enemyData.Value = 9;
    EXPECT_EQ(level.EnemyGridWidth(), 4);
    EXPECT_EQ(level.EnemyGridHeight(), 2);
    EXPECT_EQ(level.EnemyAt(3, 1)->Value, 9);
    EXPECT_EQ(level.EnemyAt(1, 2), nullptr);
}

TEST(ContentRecords, GetItemPrefabTakesTheFirstEntryOfTheShapeOrKind) {
    LevelItemSettings settings;
    settings.LevelItemDataList = {{ItemType::Soldier, {"SoldierA"}},
                                  {ItemType::Soldier, {"SoldierB"}},
                                  {ItemType::SoldierSpawner, {"Spawner"}}};
    settings.LevelCloseItemDataList = {{CloseItemType::Side, {"CloseSide"}},
                                       {CloseItemType::Square, {"CloseSquare"}}};

    ItemData soldier;
    soldier.close = false;
    EXPECT_EQ(settings.GetItemPrefab(soldier).name, "SoldierA");

    ItemData blockedSoldier;  // close is true and itemType Soldier by default
    // A closed item is looked up by its shape in LevelCloseItemDataList and its itemType plays no
    // part, so this soldier gets CloseSide.
    blockedSoldier.closeItemType = CloseItemType::Side;
    EXPECT_EQ(settings.GetItemPrefab(blockedSoldier).name, "CloseSide");

    ItemData blockedCorner;
    blockedCorner.closeItemType = CloseItemType::Corner;
    EXPECT_FALSE(settings.GetItemPrefab(blockedCorner));  // no blocked entry: none, not the soldier

    ItemData empty;
    empty.close = false;
    empty.itemType = ItemType::Empty;
    EXPECT_FALSE(settings.GetItemPrefab(empty));
}

TEST(ContentRecords, CheckIsLevelEnabledUsesTheFirstEntryForTheLevelNumber) {
    Corvane::RemoteConfig::LevelConfigRemoteData options;
    // The lookup takes a zero-based index while entries carry one-based level numbers, so index i
    // means level i + 1. Level 3 is listed twice with opposite flags: the first entry disables it
    // and the second has no effect.
    options.levelConfigs = {{3, false}, {3, true}, {5, true}};
    EXPECT_FALSE(options.CheckIsLevelEnabled(2));  // index 2 is level 3
    EXPECT_TRUE(options.CheckIsLevelEnabled(4));
    EXPECT_TRUE(options.CheckIsLevelEnabled(0));  // no entry
    EXPECT_TRUE(Corvane::RemoteConfig::LevelConfigRemoteData{}.CheckIsLevelEnabled(2));
}
