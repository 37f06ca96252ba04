// The bar's placing, regrouping, match detection and match sequence, and the bar-full loss.
#include "matchbar/match_manager.h"

#include <algorithm>
#include <utility>

#include "battle/animation_controller.h"
#include "battle/match_process_controller.h"
#include "battle/tile_soldier_facade.h"
#include "board/tile_soldier.h"
#include "core/game_events.h"
#include "core/keys.h"
#include "flow/game_manager.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_item.h"
#include "platform/particles.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace Marlune::MatchArea {

namespace {
constexpr float kSlotMoveTime = 0.2f;
}

const AnimationsConfigSO& MatchManager::Config() const {
    static const AnimationsConfigSO kDefaults;
    return animationsConfig ? *animationsConfig : kDefaults;
}

MatchHolderPoint* MatchManager::Slot(size_t i) const {
    return i < matchHolderPoints.size() ? matchHolderPoints[i].get() : nullptr;
}

void MatchManager::HoldItem(MatchItem* item) {
    AddShelfItem(item, {});
    OrderShiftItems();
}

void MatchManager::AddShelfItem(MatchItem* item, std::function<void()> onCompleteAction) {
    if (!item) return;
    for (auto& ref : matchHolderPoints) {
        auto* slot = ref.get();
        if (!slot || slot->HasItem()) continue;
        slot->HoldItem(item, kSlotMoveTime, holderPointDiff, std::move(onCompleteAction));
        return;
    }
    AddItemToExtraSlot(item);
}

void MatchManager::AddItemToExtraSlot(MatchItem* item) {
    // The extra slot holds one soldier. Another arrival waits until the slot is free again, rather than
    // take its place: a replaced soldier would be out of play while the win and loss counts still
    // reckon with it.
    if (MatchItem* current = autoMatchExtraItem.get(); current && current != item) {
        WaitForExtraSlot(item);
        return;
    }
    autoMatchExtraItem = item;
    item->RememberOriginalRotation();
    item->isHoldProgressStarted = true;
    item->isHeld = true;
    item->SetVisibilityAccordingToRowIndex();
    item->StopShelfMove();
    const float duration = Config().itemsGoToMatchBarDuration;
    engine::Ref<MatchItem> ref(item);
    const engine::Vec3 target =
        extraItemHolder ? extraItemHolder->transform().position() : item->transform().position();
    auto arrival = [ref] {
        if (auto* i = ref.get()) i->isInHoldingPosition = true;
    };
    auto move = engine::tween::Move(item->transform(), target, duration).OnComplete([ref, arrival] {
        if (auto* i = ref.get()) i->ShelfMoveEnded();
        arrival();
    });
    item->StartShelfMove(move, duration, arrival);
    // The slots' authored half-size is what the extra item is fitted to; without any slot it keeps its size.
    auto* first = Slot(0);
    const float ratio = first ? item->CalculateMatchBarShrinkRatio(first->BoundsExtends()) : 1.0f;
    engine::tween::Scale(item->transform(), item->transform().localScale() * ratio, duration);
}

void MatchManager::WaitForExtraSlot(MatchItem* item) {
    item->isHoldProgressStarted = true;
    item->isHeld = true;
    item->StopShelfMove();
    for (auto& waiting : waitingForExtraSlot)
        if (waiting.get() == item) return;
    waitingForExtraSlot.emplace_back(item);
    // It stands where its walk ended until the next regrouping finds room for it.
    auto* facade = item->GetComponent<GameMechanic::TileSoldierFacade>();
    if (auto* anim = facade ? facade->GetAnimationController() : nullptr)
        anim->PlayAnimation(Keys::AnimatorKeywords::IDLE);
}

void MatchManager::OrderShiftItems() {
    std::vector<MatchItem*> listed;
    for (auto& ref : matchHolderPoints) {
        auto* slot = ref.get();
        if (!slot) continue;
        if (auto* held = slot->RemoveGetItem()) listed.push_back(held);
    }
    std::vector<MatchItem*> grouped;
    for (auto* x : listed) {
        const bool seen = std::any_of(grouped.begin(), grouped.end(),
                                      [x](MatchItem* g) { return g->prefabItemIndex == x->prefabItemIndex; });
        if (seen) continue;
        for (auto* y : listed)
            if (y->prefabItemIndex == x->prefabItemIndex) grouped.push_back(y);
    }
    if (auto* extra = autoMatchExtraItem.get()) {
        grouped.push_back(extra);
        autoMatchExtraItem.reset();
    }
    // Then the arrivals waiting for the extra slot, in the order they came: the first free slot, or the
    // extra slot, takes them now.
    for (auto& waiting : std::exchange(waitingForExtraSlot, {}))
        if (auto* item = waiting.get()) grouped.push_back(item);
    // Match detection runs when the last item's move ends. Every move of this regrouping ends in that same
    // frame, in whatever order the tween library updates them, so detection waits for the end of the frame's
    // tween update: an item whose move ends after the last item's in that update still counts as in position.
    engine::Ref<MatchManager> self(this);
    for (size_t i = 0; i < grouped.size(); ++i) {
        std::function<void()> action;
        if (i + 1 == grouped.size())
            action = [self] {
                engine::tween::DelayedCall(0.0f, [self] {
                    if (auto* m = self.get()) m->DestroyMatched();
                });
            };
        AddShelfItem(grouped[i], std::move(action));
    }
}

void MatchManager::DestroyMatched() {
    OnMatchDetection.Invoke(*this);
    MatchItem* extra = autoMatchExtraItem.get();
    int target = -1;
    for (auto& ref : matchHolderPoints) {
        auto* slot = ref.get();
        if (!slot || !slot->HasItem()) continue;
        const int colour = slot->GetItemPrefabIndex();
        int count = 0;
        for (auto& other : matchHolderPoints)
            if (other && other->IsItemInPosition() && other->GetItemPrefabIndex() == colour) ++count;
        if (extra && extra->isAutoMatched && extra->prefabItemIndex == colour) ++count;
        if (count >= 3) {
            target = colour;
            break;
        }
    }
    if (target < 0) {
        CheckBarStatus();
        return;
    }
    std::vector<MatchHolderPoint*> matching;
    for (auto& ref : matchHolderPoints)
        if (ref && ref->GetItemPrefabIndex() == target) matching.push_back(ref.get());

    std::vector<MatchItem*> flyList;
    for (size_t i = 0; i < matching.size() && i < 3; ++i) flyList.push_back(matching[i]->RemoveGetItem());
    const bool fourOrMore = matching.size() >= 4;
    bool clearExtra = false;
    if (extra && !fourOrMore && extra->prefabItemIndex == target) {
        flyList.push_back(extra);
        clearExtra = true;
        // The extra slot lets go of the soldier now: it belongs to the merge, which destroys it or keeps it
        // as the survivor, and no later regrouping may place it in the bar again.
        ClearExtraItem(false);
    }
    engine::Ref<MatchManager> self(this);
    FlyToScore(std::move(flyList), clearExtra, [self] {
        if (auto* m = self.get()) m->OrderShiftItems();
    });
}

void MatchManager::ClearExtraItem(bool destroyItem) {
    if (auto* extra = autoMatchExtraItem.get(); extra && destroyItem) engine::Destroy(&extra->gameObject());
    autoMatchExtraItem.reset();
}

void MatchManager::FlyToScore(std::vector<MatchItem*> flyList, bool clearExtraSlotOnComplete,
                              std::function<void()> shiftOnComplete) {
    if (flyList.empty()) return;
    // An extra-slot soldier in the group was already released when it joined (DestroyMatched); clearing
    // the slot again here could only forget a newer arrival, so the note asks for nothing more.
    (void)clearExtraSlotOnComplete;
    const engine::Vec3 joinPoint =
        (flyList.front()->transform().position() + flyList.back()->transform().position()) * 0.5f;
    const float delay = Config().itemsMatchAtMatchBarDuration;
    engine::Ref<MatchManager> self(this);
    engine::tween::DelayedCall(delay, [self, joinPoint] {
        if (auto* m = self.get()) m->PlayMatchParticle(joinPoint);
    });

    std::vector<GameMechanic::Grid::TileSoldier*> soldiers;
    for (auto* item : flyList)
        if (auto* s = item->GetComponent<GameMechanic::Grid::TileSoldier>()) soldiers.push_back(s);

    auto fired = std::make_shared<size_t>(0);
    const size_t total = flyList.size();
    auto done = std::make_shared<std::function<void()>>(std::move(shiftOnComplete));
    for (size_t k = flyList.size(); k-- > 0;) {
        MatchItem* item = flyList[k];
        item->KillShelfTween();
        // Its moves in the bar stop here, so the merge's jumps are the only thing moving it.
        engine::tween::KillAll(item->transform());
        engine::tween::DelayedCall(delay, [self, fired, total, done] {
            if (++*fired != total || !self) return;
            if (*done) (*done)();
        });
    }

    auto* controller = GameMechanic::MatchProcessController::I();
    auto ordered = controller->FindMaxResult(std::move(soldiers));
    controller->MergeSoldiers(std::move(ordered), 0);
}

bool MatchManager::HasMatchingItems(std::optional<int> itemPrefabIndex) {
    MatchItem* extra = autoMatchExtraItem.get();
    for (auto& ref : matchHolderPoints) {
        auto* slot = ref.get();
        if (!slot || !slot->HasItem()) continue;
        const int colour = slot->GetItemPrefabIndex();
        if (itemPrefabIndex && colour != *itemPrefabIndex) continue;
        int count = 0;
        for (auto& other : matchHolderPoints)
            if (other && other->GetItemPrefabIndex() == colour) ++count;
        if (extra && extra->isAutoMatched && extra->prefabItemIndex == colour) ++count;
        if (count >= 3) return true;
    }
    return false;
}

void MatchManager::CheckBarStatus() {
    if (!AreHoldersFull() || HasMatchingItems(std::nullopt)) return;
    Corvane::Core::GameEvents::GameFailedEvent.Invoke();
    if (auto* gm = ::Managers::GameManager::I()) gm->LevelFailed(::Managers::LossReason::BarFull);
}

bool MatchManager::AreHoldersFull() const {
    for (auto& ref : matchHolderPoints)
        if (!ref || !ref->HasItem()) return false;
    return true;
}

MatchItem* MatchManager::RemoveGetItemByUniqueIndex(int uniquIndex) {
    for (size_t i = matchHolderPoints.size(); i-- > 0;) {
        auto* slot = matchHolderPoints[i].get();
        if (slot && slot->HasItem() && slot->GetItem()->uniqueIndex == uniquIndex)
            return slot->RemoveGetItem();
    }
    return nullptr;
}

std::optional<std::vector<MatchItem*>> MatchManager::GetItems() {
    std::vector<MatchItem*> items;
    for (auto& ref : matchHolderPoints)
        if (ref && ref->HasItem()) items.push_back(ref->GetItem());
    return items;
}

MatchItem* MatchManager::RemoveGetLastItem() {
    for (size_t i = matchHolderPoints.size(); i-- > 0;) {
        auto* slot = matchHolderPoints[i].get();
        if (slot && slot->HasItem()) return slot->RemoveGetItem();
    }
    return nullptr;
}

void MatchManager::PlayMatchParticle(engine::Vec3 location) {
    if (!matchParticle) return;
    auto* effectObject = engine::Instantiate(matchParticle.name);
    if (!effectObject) return;
    const float ownY = effectObject->transform().position().y;
    effectObject->transform().SetParent(&transform(), true);
    effectObject->transform().setPosition({location.x, ownY, location.z});
    auto* effect = effectObject->GetComponent<engine::ParticleEffect>();
    if (effect) effect->main.stopAction = engine::ParticleStopAction::Destroy;
    effectObject->SetActive(true);
    if (effect) effect->Play();
}

void MatchManager::PlayStarHitParticle() {
    if (!starHitParticle) return;
    auto* effectObject = engine::Instantiate(starHitParticle.name);
    if (!effectObject) return;
    effectObject->transform().SetParent(&transform(), true);
    effectObject->transform().setPosition(flyToPos);
    auto* effect = effectObject->GetComponent<engine::ParticleEffect>();
    if (effect) effect->main.stopAction = engine::ParticleStopAction::Destroy;
    effectObject->SetActive(true);
    if (effect) effect->Play();
}

}  // namespace Marlune::MatchArea
