// A board item that faces one neighbouring tile and holds a queue of soldiers: each time that tile is
// vacated by a tap, it sends the next soldier of its queue onto it. Its counter shows how many are left.
#pragma once

#include <memory>

#include "board/tile_item.h"
#include "content/item_data.h"
#include "content/level_item_settings.h"
#include "platform/ref.h"

namespace engine {
class TextMesh;
}

namespace GameMechanic::Grid {

class GridTile;

class SoldierSpawner : public TileItem {
  public:
    using DirectionEnum = Corvane::SO::SoldierSpawnerDirection;

    static constexpr float kDeliveryDelay = 0.2f;
    static constexpr float kDeliveryDuration = 0.5f;

    std::shared_ptr<const Corvane::SO::LevelItemSettings> levelItemSettings;  // templates of queued items
    engine::Ref<engine::TextMesh> spawnText;                                  // authored counter label

    void InitItemData(const Corvane::SO::ItemData& itemData) override;
    // Schedules the delivery of the next queued item, when there is one.
    void SpawnNewItem();
    DirectionEnum GetDirection() const;
    int GetItemCount() const;
    // The tile a spawner with this direction at (x, y) feeds.
    static engine::Int2 FedCell(DirectionEnum direction, int x, int y);

    GridTile* ownerGridTile() const { return _ownerGridTile.get(); }
    int currentSpawnItemIndex() const { return _currentSpawnItemIndex; }

  private:
    void SetRotation();
    void Deliver();
    int QueueLength() const;
    void ShowCount(int count);

    int _currentSpawnItemIndex = 0;
    engine::Ref<GridTile> _ownerGridTile;
};

}  // namespace GameMechanic::Grid
