// The object template for each kind of cell: by ItemType for open cells, by CloseItemType for blocked ones.
#pragma once

#include <vector>

#include "content/data_asset.h"
#include "content/item_data.h"
#include "platform/prefab.h"

namespace Corvane::SO {

struct LevelItemData {
    ItemType itemType = ItemType::Soldier;
    engine::PrefabRef tileItem;
};

struct LevelCloseItemData {
    CloseItemType closeItemType = CloseItemType::Square;
    engine::PrefabRef tileItem;
};

struct LevelItemSettings : DataAsset {
    std::vector<LevelItemData> LevelItemDataList;
    std::vector<LevelCloseItemData> LevelCloseItemDataList;

    // The template of the first entry for the cell's shape (blocked) or kind (open); empty when none.
    engine::PrefabRef GetItemPrefab(const ItemData& itemData) const;
};

}  // namespace Corvane::SO
