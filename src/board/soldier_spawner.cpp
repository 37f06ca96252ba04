/*
 * Sends queued soldiers onto the tile the spawner faces. InitItemData stores the level record,
 * finds the owning tile and counts the whole queue; after that SpawnNewItem schedules Deliver,
 * which builds the queued item, advances _currentSpawnItemIndex and slides the item across. That
 * index is the progress state behind the counter label and both end-of-queue checks. Delayed
 * callbacks hold Ref handles and test them, because the spawner, the item or the tile may be gone
 * when they run.
 */
#include "board/soldier_spawner.h"

#include <string>

#include "battle/enough_soldier_checker.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace GameMechanic::Grid {

using engine::Vec3;
namespace tween = engine::tween;

// Up raises y and Right raises x: from (2, 3), Right feeds (3, 3) and Down feeds (2, 2). A value
// outside the four directions is treated as Down, the same default GetDirection uses.
engine::Int2 SoldierSpawner::FedCell(DirectionEnum direction, int x, int y) {
    switch (direction) {
        case DirectionEnum::Down:
            return {x, y - 1};
        case DirectionEnum::Right:
            return {x + 1, y};
        case DirectionEnum::Up:
            return {x, y + 1};
        case DirectionEnum::Left:
            return {x - 1, y};
    }
    return {x, y - 1};
}

// The base call must come first, since QueueLength and GetDirection read the data it stores. The
// spawner must already sit under its tile, or the parent lookup finds no owner.
void SoldierSpawner::InitItemData(const Corvane::SO::ItemData& itemData) {
    TileItem::InitItemData(itemData);
    _ownerGridTile = GetComponentInParent<GridTile>();
    SetRotation();
    ShowCount(QueueLength());
    if (!itemData.soldierSpawnerData) return;
    // The queue is counted before anything is delivered, which is why Deliver sets
    // DontAddEnoughList on the items it builds.
    for (const auto& queued : itemData.soldierSpawnerData->SpawnitemDataList)
        EnoughSoldierChecker::I()->AddSoldierCount(queued.soldierData.materialIndex);
}

void SoldierSpawner::SetRotation() {
    // The yaw is the direction's numeric value times -90 degrees, so value 1 gives -90 and value 2
    // gives -180; renumbering the enum would turn the models.
    engine::Ref<SoldierSpawner> me(this);
    tween::DelayedCall(
        0.01f,
        [me] {
            if (SoldierSpawner* s = me.get())
                s->transform().setEulerAngles(
                    Vec3(0.0f, static_cast<float>(s->GetDirection()) * -90.0f, 0.0f));
        },
        true);
}

SoldierSpawner::DirectionEnum SoldierSpawner::GetDirection() const {
    const auto& data = GetItemData().soldierSpawnerData;
    return data ? data->Direction : DirectionEnum::Down;
}

int SoldierSpawner::QueueLength() const {
    const auto& data = GetItemData().soldierSpawnerData;
    return data ? static_cast<int>(data->SpawnitemDataList.size()) : 0;
}

int SoldierSpawner::GetItemCount() const { return QueueLength() - _currentSpawnItemIndex; }

void SoldierSpawner::ShowCount(int count) {
    if (engine::TextMesh* t = spawnText.get()) t->text = std::to_string(count);
}

void SoldierSpawner::SpawnNewItem() {
    if (_currentSpawnItemIndex >= QueueLength()) return;
    engine::Ref<SoldierSpawner> me(this);
    tween::DelayedCall(
        kDeliveryDelay,
        [me] {
            if (SoldierSpawner* s = me.get()) s->Deliver();
        },
        true);
}

void SoldierSpawner::Deliver() {
    // Two vacating taps within the delay both scheduled a delivery; the queue decides what is left.
    if (_currentSpawnItemIndex >= QueueLength()) return;
    // Passing the queue check also proves that soldierSpawnerData is set, because QueueLength is 0
    // without it.
    const Corvane::SO::ItemData d =
        GetItemData().soldierSpawnerData->SpawnitemDataList[static_cast<size_t>(_currentSpawnItemIndex)];
    const engine::PrefabRef prefab =
        levelItemSettings ? levelItemSettings->GetItemPrefab(d) : engine::PrefabRef{};
    engine::SceneObject* obj =
        prefab ? engine::Instantiate(prefab.name, transform().position(), engine::math::Identity()) : nullptr;
    TileItem* item = obj ? obj->GetComponent<TileItem>() : nullptr;
    if (!item) {
        engine::Log::Warning("SoldierSpawner: no item template for queued item " +
                             std::to_string(_currentSpawnItemIndex) + "; it is skipped");
        if (obj) engine::DestroyImmediate(obj);
        // The index moves past an entry that cannot be built, so the next call reaches the
        // following one instead of failing here again.
        _currentSpawnItemIndex += 1;
        ShowCount(QueueLength() - _currentSpawnItemIndex);
        return;
    }
    // Must be set before InitItemData, which reads it to decide whether to count the soldier.
    item->DontAddEnoughList = true;
    engine::Transform& t = obj->transform();
    t.setEulerAngles(item->ItemRotation);
    t.setPosition(t.position() + item->ItemOffset);
    item->ItemId = d.soldierData.materialIndex;
    item->InitItemData(d);
    // The growth from zero lasts as long as the slide below, so the item reaches full size as it
    // arrives.
    tween::Scale(t, item->ItemScale, kDeliveryDuration).SetEase(engine::Ease::OutBack).From(Vec3(0.0f));
    _currentSpawnItemIndex += 1;
    ShowCount(QueueLength() - _currentSpawnItemIndex);

    GridTile* owner = _ownerGridTile.get();
    const engine::Int2 fed = owner ? FedCell(GetDirection(), owner->x, owner->y) : engine::Int2{-1, -1};
    GridTile* fedTile = GridManager::I()->GetGridTile(fed.x, fed.y);
    if (!fedTile) {
        engine::Log::Warning("SoldierSpawner: the tile it faces is off the board; the item stays beside it");
        return;
    }
    engine::Ref<TileItem> itemRef(item);
    engine::Ref<GridTile> fedRef(fedTile);
    // The tile is given the item on arrival, not at the start of the slide.
    item->MoveTarget(fedTile->transform(), kDeliveryDuration, [itemRef, fedRef] {
        TileItem* arrived = itemRef.get();
        GridTile* tile = fedRef.get();
        if (arrived && tile)
            tile->SetItem(arrived);
        else if (arrived)  // the board was rebuilt under the delivery
            engine::Destroy(&arrived->gameObject());
    });
}

}  // namespace GameMechanic::Grid
