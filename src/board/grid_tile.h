// One board cell: at most one item, its coordinates, walkability, the exit-row flag, whether a path to an
// exit has been found, and the path search's scratch values. Creates its item from the level's cell
// description and adopts items moved onto it later. A click on its collider is the player's tap.
#pragma once

#include <climits>
#include <memory>
#include <optional>

#include "content/item_data.h"
#include "content/level_item_settings.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/ref.h"

namespace GameMechanic::Grid {

class TileItem;

class GridTile : public engine::Behaviour {
  public:
    int ItemMaterialID = -1;  // colour index of the item; -1 once the item has left
    std::shared_ptr<const Corvane::SO::LevelItemSettings> levelItemSettings;  // authored on the template
    engine::Ref<engine::Transform> itemSpawnPoint;                            // authored on the template
    engine::Ref<TileItem> tileItem;
    bool exitTile = false;
    int gCost = 0, hCost = 0, fCost = 0;  // path search scratch
    engine::Ref<GridTile> cameFromNode;
    int x = 0, y = 0;
    bool isWalkable = true;
    bool hasValidPath = false;

    void Awake() override;

    // Creates the tile's item from a cell description; the level item spawner is the only caller.
    void SetData(const Corvane::SO::ItemData& itemData);
    // Places an item and gives it the tile's colour index.
    void SetItemWithId(TileItem* item);
    // Places a delivered item, takes over its colour index and re-runs the board's path check.
    void SetItem(TileItem* item);
    // Outline and height of the item follow hasValidPath; run whenever a path is found.
    void UpdateTileColor();

    // The tap: a click on the tile's collider. A soldier with no way out shakes, with the blocked sound
    // and haptic, and stays where it is.
    void OnMouseDown() override;

    engine::Collider* collider() const { return _collider.get(); }
    const std::optional<Corvane::SO::ItemData>& itemData() const { return _itemData; }

  private:
    static constexpr float kRefusedPunch = 0.18f;      // of the soldier's scale
    static constexpr float kRefusedPunchTime = 0.25f;  // seconds

    void PlaceItem(TileItem* item);
    void RefuseTap(TileItem& item);
    engine::Transform* Anchor();

    engine::Ref<engine::Collider> _collider;
    std::optional<Corvane::SO::ItemData> _itemData;
};

}  // namespace GameMechanic::Grid
