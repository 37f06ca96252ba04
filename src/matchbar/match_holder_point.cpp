/*
 * Puts a soldier into one slot of the match bar and reports what the slot holds. Both ways of
 * taking an item mark it as on its way, start a tween towards the slot and leave the arrival work
 * to that tween's end. The item itself keeps the record of its running move, so a later slot can
 * take it over in mid-move.
 */
#include "matchbar/match_holder_point.h"

#include "battle/animation_controller.h"
#include "battle/tile_soldier_facade.h"
#include "core/keys.h"
#include "matchbar/match_item.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace Marlune::MatchArea {

namespace {
void FireIdle(MatchItem& item) {
    auto* facade = item.GetComponent<GameMechanic::TileSoldierFacade>();
    if (auto* anim = facade ? facade->GetAnimationController() : nullptr)
        anim->PlayAnimation(Keys::AnimatorKeywords::IDLE);
}
}  // namespace

void MatchHolderPoint::HoldItem(MatchItem* hItem, float localMoveTime, engine::Vec3 holdPointDiff,
                                std::function<void()> shiftCompleteAction) {
    // A null item returns before the slot is touched, so whatever it held stays.
    if (!hItem) return;
    item = hItem;
    hItem->isHoldProgressStarted = true;
    // Only the first call records the rotation, so each later regrouping turns the soldier back to
    // that same one.
    hItem->RememberOriginalRotation();
    hItem->transform().setRotation(hItem->originalRotation);
    // Must follow isHoldProgressStarted, which alone makes the item visible whatever its row.
    hItem->SetVisibilityAccordingToRowIndex();
    ShiftHeldItem(localMoveTime, holdPointDiff, std::move(shiftCompleteAction));
    hItem->isHeld = true;
}

void MatchHolderPoint::HoldItemJump(MatchItem* hItem, float localMoveTime, engine::Vec3 holdPointDiff,
                                    float jumpPower, engine::SceneObject* setParent, engine::Quat setRotation,
                                    std::function<void()> shiftCompleteAction) {
    if (!hItem) return;
    item = hItem;
    hItem->isHoldProgressStarted = true;
    // Unlike the straight move, the jump uses the caller's rotation and records no original one.
    hItem->transform().setRotation(setRotation);
    hItem->SetVisibilityAccordingToRowIndex();
    ShiftHeldItem(holdPointDiff, jumpPower, localMoveTime, std::move(shiftCompleteAction));
    hItem->isHeld = true;
    if (setParent) hItem->transform().SetParent(&setParent->transform(), true);
}

void MatchHolderPoint::ShiftHeldItem(float localMoveTime, engine::Vec3 holdPointDiff,
                                     std::function<void()> shiftCompleteAction) {
    MatchItem* held = item.get();
    if (!held) return;
    // Must come before StartShelfMove overwrites the old move's record. The old arrival still runs
    // on time: a 0.2 s move stopped after 0.05 s fires it 0.15 s later.
    held->StopShelfMove();
    engine::Ref<MatchItem> ref(held);
    auto arrival = [ref, action = std::move(shiftCompleteAction)] {
        if (auto* i = ref.get()) {
            FireIdle(*i);
            i->isInHoldingPosition = true;
        }
        // Runs even when the item is gone, since the bar's match check may hang on it.
        if (action) action();
    };
    auto move = engine::tween::Move(held->transform(), transform().position() + holdPointDiff, localMoveTime)
                    .OnComplete([ref, arrival] {
                        // Drops the item's stored copy first, so this arrival cannot be owed a
                        // second time and a move started by the action keeps its own record.
                        if (auto* i = ref.get()) i->ShelfMoveEnded();
                        arrival();
                    });
    held->StartShelfMove(move, localMoveTime, arrival);
}

void MatchHolderPoint::ShiftHeldItem(engine::Vec3 holdPointDiff, float jumpPower, float jumpDuration,
                                     std::function<void()> shiftCompleteAction) {
    MatchItem* held = item.get();
    if (!held) return;
    held->StopShelfMove();
    engine::Ref<MatchItem> ref(held);
    // The jump's arrival leaves the animation alone; only the straight move fires Idle.
    auto arrival = [ref, action = std::move(shiftCompleteAction)] {
        if (auto* i = ref.get()) i->isInHoldingPosition = true;
        if (action) action();
    };
    auto jump =
        engine::tween::Jump(held->transform(), transform().position() + holdPointDiff, jumpPower, 1, jumpDuration)
            .OnComplete([ref, arrival] {
                if (auto* i = ref.get()) i->ShelfMoveEnded();
                arrival();
            });
    held->StartShelfMove(jump, jumpDuration, arrival);
}

MatchItem* MatchHolderPoint::GetItem() const { return item.get(); }

// Only the slot forgets the item; its flags and running move stay, so regrouping can place it
// again.
MatchItem* MatchHolderPoint::RemoveGetItem() {
    MatchItem* held = item.get();
    item.reset();
    return held;
}

void MatchHolderPoint::RemoveItem(bool destroy) {
    if (auto* held = item.get(); held && destroy) engine::Destroy(&held->gameObject());
    item.reset();
}

bool MatchHolderPoint::HasItem() const { return static_cast<bool>(item); }

bool MatchHolderPoint::IsItemInPosition() const { return HasItem() && item->isInHoldingPosition; }

// The -1 keeps an empty slot from counting towards colour 0.
int MatchHolderPoint::GetItemPrefabIndex() const { return HasItem() ? item->prefabItemIndex : -1; }

}  // namespace Marlune::MatchArea
