// Everything that stands on a board tile: soldiers, spawners and blocked-tile pieces. Gives an item its
// placement values, its colour, the outline that marks it as tappable, the hidden state behind a mystery
// marker, the tile-by-tile walk that ends in the match bar, and a single move to a target.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/grid_array.h"
#include "content/item_data.h"
#include "content/soldier_material_settings.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class MeshRenderer;
}

namespace GameMechanic::Grid {

class MysteriousItem;

class TileItem : public engine::Behaviour {
  public:
    // Authored on the item's template.
    engine::Vec3 ItemScale{1.0f, 1.0f, 1.0f};
    engine::Vec3 ItemRotation{0.0f, 0.0f, 0.0f};  // local Euler degrees when placed (not for blocked pieces)
    engine::Vec3 ItemOffset{0.0f, 0.0f, 0.0f};    // local position under the anchor; y is the raised height
    std::vector<std::function<void()>>
        OnInteractableActiveEvent;   // invoked each time the item becomes tappable
    bool IsInteractable = false;     // whether a tap may send the item away; code never changes it
    int ItemId = 0;                  // colour index, given by the tile
    bool DontAddEnoughList = false;  // spawned items were counted by their spawner already
    engine::PrefabRef mysteriousItemPrefab;
    std::shared_ptr<const Corvane::SO::SoldierMaterialSettings> soldierMaterialSettings;

    static constexpr float kOutlineOn = 10.0f;
    static constexpr float kLoweredHeight = -0.75f;
    static constexpr float kStepDuration = 0.15f;

    // Creation hook: fetches the renderer.
    void Awake() override;

    virtual void InitItemData(const Corvane::SO::ItemData& itemData);
    const Corvane::SO::ItemData& GetItemData() const;
    bool HasItemData() const { return _itemData.has_value(); }
    // One step of the walk along `path` (the item's tile first, an exit tile last).
    virtual void MoveListElements(const TilePath& path);
    // The path of the item's latest walk (empty before its first).
    const TilePath& walkPath() const { return _walkPath; }
    void MoveTarget(engine::Transform& target, float duration, std::function<void()> onComplete);
    void SetInteractable(bool enable);
    virtual void SetInteractablePos(bool enable);
    virtual void SetMysteriousItem();
    virtual void RemoveMysteriousItem();

    bool IsHidden() const { return static_cast<bool>(_mysteriousItemClone); }
    MysteriousItem* mysteriousItemClone() const { return _mysteriousItemClone.get(); }
    engine::MeshRenderer* renderer() const { return _renderer.get(); }

    // ---- Put back on the board (the take-back ability) ----
    // A soldier that returns to its tile from the match bar walks its next path from the first tile.
    void ResetWalk() { _currentMoveIndex = 0; }

  protected:
    int _currentMoveIndex = 0;
    TilePath _walkPath;
    engine::Ref<engine::MeshRenderer> _renderer;
    engine::Ref<MysteriousItem> _mysteriousItemClone;
    std::optional<Corvane::SO::ItemData> _itemData;

  private:
    void FinishWalk();
};

}  // namespace GameMechanic::Grid
