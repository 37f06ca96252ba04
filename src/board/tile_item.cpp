/*
 * Implements what board items share: data and colour, the tappable outline, the mystery marker and
 * movement. A walk is a chain of tweens: MoveListElements starts one step, and the step's
 * completion advances _currentMoveIndex and calls it again with the kept _walkPath, until
 * FinishWalk hands the item to the match bar. SetInteractable links the rest, since becoming
 * tappable removes the marker and starting to move clears the outline.
 */
#include "board/tile_item.h"

#include "board/grid_tile.h"
#include "board/mysterious_item.h"
#include "battle/enough_soldier_checker.h"
#include "matchbar/match_game_manager.h"
#include "matchbar/match_item.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace GameMechanic::Grid {

using engine::Vec3;
namespace tween = engine::tween;

namespace {
// A static object, so the reference GetItemData returns stays valid for an item that has no data
// yet.
const Corvane::SO::ItemData& EmptyItemData() {
    static const Corvane::SO::ItemData data;
    return data;
}
}  // namespace

// The cached reference is how RemoveMysteriousItem reaches the model again after SetMysteriousItem
// has switched it off.
void TileItem::Awake() { _renderer = GetComponentInChildren<engine::MeshRenderer>(true); }

void TileItem::InitItemData(const Corvane::SO::ItemData& itemData) {
    _itemData = itemData;
    // Other item types and closed soldiers keep their data but are neither coloured nor counted.
    if (itemData.itemType != Corvane::SO::ItemType::Soldier || itemData.close) return;
    const int materialIndex = itemData.soldierData.materialIndex;
    const auto* settings = soldierMaterialSettings.get();
    // With four colours in the table, indices 0 to 3 pass; -1 and 4 take the warning branch.
    if (settings && materialIndex >= 0 &&
        materialIndex < static_cast<int>(settings->SoldierMaterialDatas.size())) {
        // The whole model wears the colour (the body and its base), so that it is what the eye finds first.
        if (auto* r = _renderer.get())
            for (auto* part : r->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
                part->SetMaterial(settings->SoldierMaterialDatas[materialIndex].Material);
    } else {
        engine::Log::Warning("TileItem: no colour " + std::to_string(materialIndex) +
                             " in the soldier colour table; the soldier keeps its template colour");
    }
    if (!DontAddEnoughList) EnoughSoldierChecker::I()->AddSoldierCount(materialIndex);
}

const Corvane::SO::ItemData& TileItem::GetItemData() const {
    return _itemData ? *_itemData : EmptyItemData();
}

void TileItem::SetInteractable(bool enable) {
    if (auto* r = _renderer.get()) r->SetFloat("_OutlineWidth", enable ? kOutlineOn : 0.0f);
    if (!enable) return;
    // Done before the listeners run, so they see the item already revealed. The call is virtual,
    // which lets a soldier bring back its label too.
    RemoveMysteriousItem();
    // A listener may remove itself or others while we call them: walk a copy.
    auto listeners = OnInteractableActiveEvent;
    for (auto& listener : listeners)
        if (listener) listener();
}

void TileItem::SetInteractablePos(bool) {}

// Starting at index 0, a path of three tiles takes three steps of 0.15 s, then FinishWalk runs.
// The repeated call is virtual, so an override runs on each step as well.
void TileItem::MoveListElements(const TilePath& path) {
    SetInteractable(false);
    if (&path != &_walkPath) _walkPath = path;  // a new walk; its later steps pass the kept path
    // An empty path stops here without reaching FinishWalk. A finished walk leaves the index at
    // the path's size, so ResetWalk is needed before the item can walk again.
    if (_currentMoveIndex < 0 || _currentMoveIndex >= static_cast<int>(path.size())) return;
    GridTile* next = path[static_cast<size_t>(_currentMoveIndex)].get();
    if (!engine::WarnUnless(next, "TileItem: the tile of the walk is gone; the walk stops")) return;
    engine::Transform& self = transform();
    const Vec3 tilePos = next->transform().position();
    // Keeps the item's own height, so the walk is flat whatever the tile's y is.
    const Vec3 target(tilePos.x, self.position().y, tilePos.z);
    // The turn is skipped when the target is within 0.1 units, as on a first step to the item's
    // own tile, where there is hardly a direction to face.
    if (engine::math::Distance(self.position(), target) > 0.1f) tween::LookAt(self, target, 0.1f);
    engine::Ref<TileItem> me(this);
    tween::Move(self, target, kStepDuration).SetEase(engine::Ease::Linear).OnComplete([me] {
        TileItem* item = me.get();
        if (!item) return;
        item->_currentMoveIndex += 1;
        if (item->_currentMoveIndex < static_cast<int>(item->_walkPath.size()))
            item->MoveListElements(item->_walkPath);
        else
            item->FinishWalk();
    });
}

void TileItem::FinishWalk() {
    auto* matchItem = GetComponent<Marlune::MatchArea::MatchItem>();
    // Items without a MatchItem, behind the front shelf row or currently held end their walk
    // without being passed to the match bar.
    if (!matchItem || matchItem->shelfRowIndex > 0 || matchItem->isHeld) return;
    Marlune::MatchArea::MatchGameManager::I()->ProcessSelectedItem(matchItem, false);
}

void TileItem::MoveTarget(engine::Transform& target, float duration, std::function<void()> onComplete) {
    SetInteractable(false);
    engine::Transform& self = transform();
    // The target's position is read once, so the item does not follow a target that moves during
    // the slide.
    const Vec3 to(target.position().x, self.position().y, target.position().z);
    auto t = tween::Move(self, to, duration);
    if (onComplete) t.OnComplete(std::move(onComplete));
}

void TileItem::SetMysteriousItem() {
    engine::SceneObject* markerObject =
        engine::Instantiate(mysteriousItemPrefab.name, transform().position(), engine::math::Identity());
    auto* marker = markerObject ? markerObject->GetComponent<MysteriousItem>() : nullptr;
    if (!marker) {
        engine::Log::Warning("TileItem: no mystery marker template \"" + mysteriousItemPrefab.name +
                             "\"; the hidden soldier shows no marker");
        // Removes an instance that was created but carries no MysteriousItem component.
        if (markerObject) engine::DestroyImmediate(markerObject);
    } else {
        _mysteriousItemClone = marker;
        engine::Transform& mt = markerObject->transform();
        mt.setLocalScale(marker->ItemScale);
        mt.setEulerAngles(marker->ItemRotation);
        mt.setPosition(mt.position() + marker->ItemOffset);
        // The item is still being created when it is hidden: the tile places it afterwards, so the
        // marker joins it a moment later, keeping the pose it has in the world.
        engine::Ref<MysteriousItem> markerRef(marker);
        engine::Ref<TileItem> me(this);
        tween::DelayedCall(
            0.01f,
            [markerRef, me] {
                MysteriousItem* m = markerRef.get();
                TileItem* item = me.get();
                if (m && item) m->transform().SetParent(&item->transform(), true);
            },
            true);
    }
    // The model is switched off whether or not a marker could be made.
    if (auto* r = _renderer.get()) r->gameObject().SetActive(false);
}

// Also runs for items that are not hidden, because SetInteractable(true) calls it unconditionally;
// then there is no marker to destroy and the model simply stays on.
void TileItem::RemoveMysteriousItem() {
    if (auto* r = _renderer.get()) r->gameObject().SetActive(true);
    if (MysteriousItem* m = _mysteriousItemClone.get()) engine::Destroy(&m->gameObject());
    _mysteriousItemClone.reset();
}

}  // namespace GameMechanic::Grid
