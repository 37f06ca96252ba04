/*
 * Guides the player with a hand that hovers over the next soldier to tap. Once a board is filled,
 * a delayed call extends the list of soldiers, shows the hand and places it over the first entry.
 * Each tapped soldier leaves the list and the hand moves on, until an empty list hides it.
 * OnHandShown reports changes of visibility.
 */
#include "board/onborading_controller.h"

#include <algorithm>

#include "board/tile_soldier.h"
#include "core/game_events.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace GameMechanic::Grid {

using Corvane::Core::GameEvents;

void OnboradingController::OnEnable() {
    _spawnedListener = GameEvents::AfterAllLevelSpawned.AddListener([this] { OnAfterAllLevelSpawned(); });
    _clickedListener =
        GameEvents::ClickedSoldierEvent.AddListener([this](TileSoldier* s) { OnClickedSoldier(s); });
}

void OnboradingController::OnDisable() {
    // The listeners hold a bare this pointer, so they must be gone before the controller is.
    GameEvents::AfterAllLevelSpawned.RemoveListener(_spawnedListener);
    GameEvents::ClickedSoldierEvent.RemoveListener(_clickedListener);
    _spawnedListener = _clickedListener = 0;
    // Gone with its level: the hint goes too.
    if (_handShown) {
        _handShown = false;
        OnHandShown.Invoke(false);
    }
}

void OnboradingController::OnAfterAllLevelSpawned() {
    // The delayed call can outlast the controller, so it holds a Ref and checks it.
    engine::Ref<OnboradingController> me(this);
    engine::tween::DelayedCall(
        kShowDelay,
        [me] {
            OnboradingController* self = me.get();
            if (!self) return;
            // Soldiers of an earlier board that were never tapped are gone now; pointing at them is
            // impossible, so they leave the list before it is extended.
            std::erase_if(self->_sortedList, [](const engine::Ref<TileSoldier>& s) { return !s; });
            // ResortList compares list sizes, so dead entries left in place would take up room
            // meant for new soldiers.
            self->ResortList(engine::FindObjectsOfType<TileSoldier>());
            self->ShowHand(true);
            self->PointAtFirst();
        },
        true);
}

// Takes soldiers by an index that counts down and wraps from 0 to 5, stopping if it falls outside
// the array. With six soldiers, an empty list and _sortValue 2, the order is 2, 1, 0, 5, 4, 3.
void OnboradingController::ResortList(const std::vector<TileSoldier*>& tileSoldiers) {
    while (_sortedList.size() < tileSoldiers.size() && !tileSoldiers.empty()) {
        if (_sortValue < 0 || _sortValue >= static_cast<int>(tileSoldiers.size())) break;
        _sortedList.emplace_back(tileSoldiers[static_cast<size_t>(_sortValue)]);
        _sortValue = _sortValue - 1 < 0 ? 5 : _sortValue - 1;
    }
}

void OnboradingController::OnClickedSoldier(TileSoldier* tileSoldier) {
    auto it = std::find_if(_sortedList.begin(), _sortedList.end(),
                           [&](const engine::Ref<TileSoldier>& s) { return s == tileSoldier; });
    if (it != _sortedList.end()) _sortedList.erase(it);
    PointAtFirst();
}

void OnboradingController::PointAtFirst() {
    if (_sortedList.empty()) {
        ShowHand(false);
        return;
    }
    engine::Transform* hand = handTransform.get();
    TileSoldier* target = _sortedList.front().get();
    if (hand && target) hand->setPosition(target->transform().position() + handOffset);
}

void OnboradingController::ShowHand(bool shown) {
    if (engine::Transform* hand = handTransform.get()) hand->gameObject().SetActive(shown);
    if (engine::Transform* press = pressTransform.get()) {
        // The rest position is read once, before the first tween, because a later reading could
        // catch the press halfway down.
        if (!_pressRestTaken) {
            _pressRest = press->localPosition();
            _pressRestTaken = true;
        }
        // The endless loop must stop before the reset, or it would go on moving the transform.
        engine::tween::KillAll(*press);
        press->setLocalPosition(_pressRest);
        if (shown)
            engine::tween::LocalMove(*press, _pressRest - engine::Vec3(0.0f, kPressDepth, 0.0f), kPressTime)
                .SetEase(engine::Ease::InOutSine)
                .SetLoops(-1, engine::LoopType::Yoyo);
    }
    if (shown == _handShown) return;
    _handShown = shown;
    OnHandShown.Invoke(shown);
}

}  // namespace GameMechanic::Grid
