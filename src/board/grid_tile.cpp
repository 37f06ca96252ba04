/*
 * Puts items onto a board tile and answers taps on them. SetData builds the item from a cell
 * description, while SetItem and SetItemWithId adopt an existing one; these routes meet in
 * PlaceItem, which fits the item to the anchor. A tap asks GridManager for the closest exit, sends
 * the item along that path, empties the tile and has the whole board checked again. That check
 * reads isWalkable and calls back into UpdateTileColor, so the tile's state must be settled before
 * it runs.
 */
#include "board/grid_tile.h"

#include <string>

#include "battle/animation_controller.h"
#include "board/grid_manager.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "core/keys.h"
#include "feedback/haptic_manager.h"
#include "feedback/sfx_manager.h"
#include "flow/game_manager.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace GameMechanic::Grid {

void GridTile::Awake() { _collider = GetComponent<engine::Collider>(); }

engine::Transform* GridTile::Anchor() {
    if (engine::Transform* anchor = itemSpawnPoint.get()) return anchor;
    return &transform();
}

void GridTile::SetData(const Corvane::SO::ItemData& itemData) {
    _itemData = itemData;
    ItemMaterialID = itemData.soldierData.materialIndex;
    // The blocked case is tested first, so a blocked cell gets an item whatever its itemType says.
    // With the collider off, clicks no longer reach OnMouseDown.
    if (itemData.close) {
        if (engine::Collider* c = _collider.get()) c->setEnabled(false);
    } else if (itemData.itemType == Corvane::SO::ItemType::Empty) {
        isWalkable = true;
        return;
    }
    isWalkable = false;
    // The level item spawner calls SetData a second time for blocked tiles, so the piece from the
    // first pass is removed before its replacement is made.
    if (TileItem* old = tileItem.get()) engine::Destroy(&old->gameObject());
    tileItem.reset();

    engine::PrefabRef prefab =
        levelItemSettings ? levelItemSettings->GetItemPrefab(itemData) : engine::PrefabRef{};
    engine::Transform* anchor = Anchor();
    engine::SceneObject* obj =
        prefab ? engine::Instantiate(prefab.name, anchor->position(), engine::math::Identity(), anchor)
               : nullptr;
    TileItem* item = obj ? obj->GetComponent<TileItem>() : nullptr;
    if (!item) {
        engine::Log::Warning("GridTile: no item template for the cell at " + std::to_string(x) + "," +
                             std::to_string(y) + "; the tile stays without an item");
        if (obj) engine::DestroyImmediate(obj);
        return;
    }
    tileItem = item;
    item->InitItemData(itemData);
    SetItemWithId(item);
    if (exitTile) {
        item->SetInteractable(true);
        item->SetInteractablePos(true);
    } else {
        item->SetInteractablePos(false);
    }
}

void GridTile::PlaceItem(TileItem* item) {
    tileItem = item;
    engine::Transform& t = item->transform();
    // The parent comes first because scale, turn and offset are local values and would otherwise
    // be measured against the old parent.
    t.SetParent(Anchor(), true);
    t.setLocalScale(item->ItemScale);
    // A blocked piece keeps the turn its shape gives it.
    if (!(_itemData && _itemData->close)) t.setLocalEulerAngles(item->ItemRotation);
    t.setLocalPosition(item->ItemOffset);
}

void GridTile::SetItemWithId(TileItem* item) {
    if (!item) return;
    PlaceItem(item);
    item->ItemId = ItemMaterialID;
}

void GridTile::SetItem(TileItem* item) {
    if (!item) return;
    PlaceItem(item);
    ItemMaterialID = item->ItemId;
    GridManager::I()->CheckAllTilesForValidPath();
}

void GridTile::UpdateTileColor() {
    TileItem* item = tileItem.get();
    if (!item) return;
    item->SetInteractable(hasValidPath);
    item->SetInteractablePos(hasValidPath);
}

void GridTile::OnMouseDown() {
    if (Managers::GameManager::I()->State != Managers::GameState::Playıng) return;
    if (engine::Time::paused()) return;
    TileItem* item = tileItem.get();
    if (!item || ItemMaterialID < 0) return;
    GridManager* grid = GridManager::I();
    std::optional<TilePath> path;
    // An item that is not interactable skips the search and is refused just like one whose search
    // finds no exit.
    if (item->IsInteractable) path = grid->CalculateClosestExitGridTile(x, y);
    if (!path) {
        RefuseTap(*item);
        return;
    }

    ::Managers::SFXManager::Play(Keys::SoundKeywords::CLICK);
    if (auto* haptics = ::Managers::HapticManager::I()) haptics->Haptic(Keys::HapticKeywords::CLICK);
    if (auto* soldier = item->GetComponent<TileSoldier>())
        if (auto* animation = soldier->GetTileSoldierAnimationController())
            animation->PlayAnimation(Keys::AnimatorKeywords::WALK);
    item->MoveListElements(*path);
    // More than a query: a neighbouring spawner that faces this tile spawns during the call. A
    // true result keeps the tile unwalkable, so no path is led through a tile about to be
    // refilled.
    const bool refill = grid->CheckForActivateableTile(x, y);
    ItemMaterialID = -1;
    isWalkable = !refill;
    tileItem.reset();
    grid->CheckAllTilesForValidPath();
}

void GridTile::RefuseTap(TileItem& item) {
    // Only a soldier says no; a soldier already moving (a delivery, an earlier shake) is left alone.
    if (!item.GetComponent<TileSoldier>()) return;
    ::Managers::SFXManager::Play(Keys::SoundKeywords::BLOCKED);
    if (auto* haptics = ::Managers::HapticManager::I()) haptics->Haptic(Keys::HapticKeywords::BLOCKED);
    // The feedback above comes before this test, so tapping again during a shake still gives
    // sound.
    if (engine::tween::IsTweening(item.transform())) return;
    engine::tween::PunchScale(item.transform(), item.transform().localScale() * kRefusedPunch,
                              kRefusedPunchTime, 8, 0.6f);
}

}  // namespace GameMechanic::Grid
