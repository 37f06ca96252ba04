// One level: its scenery template, the board of cells and the enemy grid.
// The outer lists hold lines of constant y and the inner lists run along x: board cell (x, y) is
// LevelSoldierDataColumn[y].LevelSoldierDataRowList[x].itemData, and y = height - 1 is the exit row.
#pragma once

#include <memory>
#include <vector>

#include "content/data_asset.h"
#include "content/item_data.h"
#include "platform/math.h"
#include "platform/prefab.h"

namespace Corvane::SO {

struct SoldierMaterialSettings;
struct LevelItemSettings;

struct LevelItemDataRow {
    ItemData itemData;
};

struct LevelItemDataColumn {
    std::vector<LevelItemDataRow> LevelSoldierDataRowList;  // cells of one board line, index x
};

struct EnemyData {
    int Value = 0;  // the enemy's health
};

struct EnemyDataRow {
    EnemyData enemyData;
};

struct EnemyDataColumn {
    std::vector<EnemyDataRow> EnemyDataRowList;  // enemies of one line, index x
};

struct GameLevelData : DataAsset {
    engine::PrefabRef levelPrefab;  // empty: the level has no scenery
    // The tables the level was authored with; the board reads its own, through the tile templates.
    std::shared_ptr<const SoldierMaterialSettings> soldierMaterialSettings;
    std::shared_ptr<const Corvane::SO::LevelItemSettings> LevelItemSettings;
    std::vector<LevelItemDataColumn> LevelSoldierDataColumn;  // board lines, index y
    std::vector<EnemyDataColumn> EnemyDataColumnList;         // enemy lines, index y
    engine::Vec3 cameraOffset{0.0f, 0.0f, 0.0f};

    // Width is the length of the first line; readers assume every line has it.
    int BoardWidth() const;
    int BoardHeight() const;
    // None outside the board (or past the end of a short line).
    ItemData* CellAt(int x, int y);
    const ItemData* CellAt(int x, int y) const;

    int EnemyGridWidth() const;
    int EnemyGridHeight() const;
    const EnemyData* EnemyAt(int x, int y) const;
};

}  // namespace Corvane::SO
