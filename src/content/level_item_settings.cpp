#include "content/level_item_settings.h"

namespace Corvane::SO {

engine::PrefabRef LevelItemSettings::GetItemPrefab(const ItemData& itemData) const {
    // A blocked cell never falls back to its item type: its piece is the blocked shape or nothing.
    if (itemData.close) {
        for (const auto& entry : LevelCloseItemDataList)
            if (entry.closeItemType == itemData.closeItemType) return entry.tileItem;
        return {};
    }
    for (const auto& entry : LevelItemDataList)
        if (entry.itemType == itemData.itemType) return entry.tileItem;
    return {};
}

}  // namespace Corvane::SO
