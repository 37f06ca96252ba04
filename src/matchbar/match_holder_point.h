// One slot of the match bar. Holds at most one item, moves an item it takes to its own position and
// answers what it holds. `boundsExtends` is the slot's half-size in world units, authored per slot.
#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace Marlune::MatchArea {

class MatchItem;

class MatchHolderPoint : public engine::Behaviour {
  public:
    engine::Ref<MatchItem> item;
    engine::Vec3 boundsExtends{0.0f};

    // Takes the item with a straight move to this slot plus holdPointDiff; on arrival the soldier goes
    // "Idle", is in position and shiftCompleteAction runs.
    void HoldItem(MatchItem* hItem, float localMoveTime, engine::Vec3 holdPointDiff,
                  std::function<void()> shiftCompleteAction = {});
    // Takes the item with one jump; optionally re-parents it under setParent afterwards.
    void HoldItemJump(MatchItem* hItem, float localMoveTime, engine::Vec3 holdPointDiff, float jumpPower,
                      engine::SceneObject* setParent, engine::Quat setRotation,
                      std::function<void()> shiftCompleteAction = {});

    engine::Vec3 BoundsExtends() const { return boundsExtends; }
    MatchItem* GetItem() const;
    MatchItem* RemoveGetItem();
    void RemoveItem(bool destroy);
    bool HasItem() const;
    bool IsItemInPosition() const;
    int GetItemPrefabIndex() const;  // -1 when empty

  private:
    void ShiftHeldItem(float localMoveTime, engine::Vec3 holdPointDiff,
                       std::function<void()> shiftCompleteAction);
    void ShiftHeldItem(engine::Vec3 holdPointDiff, float jumpPower, float jumpDuration,
                       std::function<void()> shiftCompleteAction);
};

}  // namespace Marlune::MatchArea
