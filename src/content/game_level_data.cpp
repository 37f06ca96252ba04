/*
 * Answers size and cell lookups on a level's board and enemy grid straight from the nested lists;
 * returned pointers aim into those lists and dangle once one reallocates.
 */
#include "content/game_level_data.h"

#include "content/level_item_settings.h"
#include "content/soldier_material_settings.h"

namespace Corvane::SO {

int GameLevelData::BoardWidth() const {
    return LevelSoldierDataColumn.empty()
               ? 0
               : static_cast<int>(LevelSoldierDataColumn[0].LevelSoldierDataRowList.size());
}

int GameLevelData::BoardHeight() const { return static_cast<int>(LevelSoldierDataColumn.size()); }

const ItemData* GameLevelData::CellAt(int x, int y) const {
    if (x < 0 || y < 0 || y >= BoardHeight()) return nullptr;
    const auto& line = LevelSoldierDataColumn[static_cast<size_t>(y)].LevelSoldierDataRowList;
    // Tested against this line's own length, not BoardWidth(): with lines of 3 and 2 cells, (2, 1)
    // gives none.
    if (static_cast<size_t>(x) >= line.size()) return nullptr;
    return &line[static_cast<size_t>(x)].itemData;
}

ItemData* GameLevelData::CellAt(int x, int y) {
    // The cast to const selects the other overload; without it this would call itself endlessly.
    return const_cast<ItemData*>(static_cast<const GameLevelData&>(*this).CellAt(x, y));
}

int GameLevelData::EnemyGridWidth() const {
    return EnemyDataColumnList.empty() ? 0 : static_cast<int>(EnemyDataColumnList[0].EnemyDataRowList.size());
}

int GameLevelData::EnemyGridHeight() const { return static_cast<int>(EnemyDataColumnList.size()); }

const EnemyData* GameLevelData::EnemyAt(int x, int y) const {
    // Must precede the indexing below; an empty grid has height 0, so every y is rejected.
    if (x < 0 || y < 0 || y >= EnemyGridHeight()) return nullptr;
    const auto& line = EnemyDataColumnList[static_cast<size_t>(y)].EnemyDataRowList;
    if (static_cast<size_t>(x) >= line.size()) return nullptr;
    return &line[static_cast<size_t>(x)].enemyData;
}

}  // namespace Corvane::SO
