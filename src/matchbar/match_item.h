// The match-bar side of a soldier: its colour index (the key of every match) and the flags that record
// how far it is on its way into a slot. Lives on the same scene object as the soldier's TileSoldier.
#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace Marlune::MatchArea {

class SoldierSizeHelper;

class MatchItem : public engine::Behaviour {
  public:
    // Authored / state fields, in the order the bar documents them. The bar and the board read them
    // directly; the PascalCase accessors below are the same values.
    bool reverseRotationOnRotatingShelf = false;
    engine::Ref<SoldierSizeHelper> sizeHelper;
    std::vector<int> occupiedTileIndices;
    int shelfIndex = 0;
    int shelfRowIndex = 0;  // the board hands an item to the bar only while this is 0 or less
    int prefabItemIndex = 0;
    int uniqueIndex = 0;
    bool isHoldProgressStarted = false;
    bool isHeld = false;  // set once a slot takes the item; never cleared
    bool isInHoldingPosition = false;
    bool isInHoldingRotation = false;
    bool isAutoMatched = false;
    engine::Vec3 originalScale{0.0f};
    // The world rotation the item had when the bar first took it; applied whenever a slot holds it.
    engine::Quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasOriginalRotation = false;
    std::vector<engine::Rgba> origColors;
    int hideRowIndex = 0;
    bool isDebugSession = false;
    engine::Tween shiftOnShelf;  // the running move into a slot or the extra slot, stopped by KillShelfTween

    void Awake() override;
    void Start() override;

    float CalculateMatchBarShrinkRatio(engine::Vec3 matchBarTileExtents) const;
    void SetColorToOrigs();
    void SetBackRowColors(engine::Rgba color);
    void SetVisibilityAccordingToRowIndex();
    void KillShelfTween();
    // A slot or the extra slot that takes the item decides where it ends: the move it was making stops
    // here. What that move was to do on arrival (in position, "Idle", a match check) still happens when
    // the move would have ended, so the bar keeps its timing; only the item no longer goes there.
    void StopShelfMove();
    // Records `move` (game time, `duration` seconds) as the item's move into a slot; `onArrival` is what
    // its end does, also when a later slot stops it.
    void StartShelfMove(engine::Tween move, float duration, std::function<void()> onArrival);
    // Called by the move's own end: it no longer needs stopping.
    void ShelfMoveEnded() { _shelfMoveArrival = nullptr; }
    // Records the item's current world rotation the first time the bar takes it.
    void RememberOriginalRotation();

  private:
    void RecordColors();

    std::function<void()> _shelfMoveArrival;
    double _shelfMoveEndsAt = 0.0;  // game time
    std::vector<engine::Tween> _owedArrivals;  // the ends of stopped moves, still to come

  public:
    bool ReverseRotationOnRotatingShelf() const { return reverseRotationOnRotatingShelf; }
    void SetReverseRotationOnRotatingShelf(bool v) { reverseRotationOnRotatingShelf = v; }
    const std::vector<int>& OccupiedTileIndices() const { return occupiedTileIndices; }
    void SetOccupiedTileIndices(std::vector<int> v) { occupiedTileIndices = std::move(v); }
    int ShelfIndex() const { return shelfIndex; }
    void SetShelfIndex(int v) { shelfIndex = v; }
    int ShelfRowIndex() const { return shelfRowIndex; }
    void SetShelfRowIndex(int v) { shelfRowIndex = v; }
    int PrefabItemIndex() const { return prefabItemIndex; }
    void SetPrefabItemIndex(int v) { prefabItemIndex = v; }
    int UniqueIndex() const { return uniqueIndex; }
    void SetUniqueIndex(int v) { uniqueIndex = v; }
    bool IsHoldProgressStarted() const { return isHoldProgressStarted; }
    void SetIsHoldProgressStarted(bool v) { isHoldProgressStarted = v; }
    bool IsHeld() const { return isHeld; }
    void SetIsHeld(bool v) { isHeld = v; }
    bool IsInHoldingPosition() const { return isInHoldingPosition; }
    void SetIsInHoldingPosition(bool v) { isInHoldingPosition = v; }
    bool IsInHoldingRotation() const { return isInHoldingRotation; }
    void SetIsInHoldingRotation(bool v) { isInHoldingRotation = v; }
    bool IsAutoMatched() const { return isAutoMatched; }
    void SetIsAutoMatched(bool v) { isAutoMatched = v; }
    engine::Vec3 OriginalScale() const { return originalScale; }
    engine::Quat OriginalRotation() const { return originalRotation; }
    int HideRowIndex() const { return hideRowIndex; }
    engine::Tween ShiftOnShelf() const { return shiftOnShelf; }
    void SetShiftOnShelf(engine::Tween t) { shiftOnShelf = t; }
};

}  // namespace Marlune::MatchArea
