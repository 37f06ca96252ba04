#include "matchbar/match_item.h"

#include <algorithm>

#include "board/tile_soldier.h"
#include "matchbar/soldier_size_helper.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace Marlune::MatchArea {

namespace {
// A renderer's own colour: its tint when one was given, otherwise its first material's.
engine::Rgba OwnColor(const engine::MeshRenderer& r) {
    if (r.colorOverride) return *r.colorOverride;
    auto m = r.material();
    return m ? m->color : engine::Rgba::White();
}
}  // namespace

void MatchItem::Awake() {
    sizeHelper = GetComponent<SoldierSizeHelper>();
    RecordColors();
}

void MatchItem::Start() {
    auto* soldier = GetComponent<GameMechanic::Grid::TileSoldier>();
    if (soldier && soldier->HasItemData()) prefabItemIndex = soldier->GetItemData().soldierData.materialIndex;
    // The board colours a soldier after it is created; its own colours are the ones it has from now on,
    // or restoring them would paint every soldier in the template's colour.
    RecordColors();
}

void MatchItem::RecordColors() {
    origColors.clear();
    for (auto* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        origColors.push_back(OwnColor(*r));
}

float MatchItem::CalculateMatchBarShrinkRatio(engine::Vec3 matchBarTileExtents) const {
    // Without a size helper the item keeps its size.
    auto* helper = sizeHelper.get();
    return helper ? helper->CalculateMatchBarShrinkRatio(matchBarTileExtents) : 1.0f;
}

void MatchItem::SetColorToOrigs() {
    auto renderers = gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
    for (size_t i = 0; i < renderers.size() && i < origColors.size(); ++i)
        renderers[i]->colorOverride = origColors[i];
}

void MatchItem::SetBackRowColors(engine::Rgba color) {
    for (auto* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) r->colorOverride = color;
}

void MatchItem::SetVisibilityAccordingToRowIndex() {
    const bool visible = isDebugSession || hideRowIndex >= shelfRowIndex || isHeld || isHoldProgressStarted;
    gameObject().SetActive(visible);
}

void MatchItem::KillShelfTween() {
    if (shiftOnShelf.IsActive()) shiftOnShelf.Kill(false);
    _shelfMoveArrival = nullptr;
    // The item leaves the bar: the ends of its stopped moves are called off with it.
    for (auto& owed : _owedArrivals) owed.Kill(false);
    _owedArrivals.clear();
}

void MatchItem::RememberOriginalRotation() {
    if (hasOriginalRotation) return;
    originalRotation = transform().rotation();
    hasOriginalRotation = true;
}

void MatchItem::StopShelfMove() {
    std::function<void()> arrival = std::move(_shelfMoveArrival);
    _shelfMoveArrival = nullptr;
    // A move already stopped some other way (the take-back jump kills every tween) owes nothing.
    if (!shiftOnShelf.IsActive()) return;
    shiftOnShelf.Kill(false);
    if (!arrival) return;
    const double left = std::max(0.0, _shelfMoveEndsAt - engine::Runtime::Current().time().time);
    std::erase_if(_owedArrivals, [](const engine::Tween& t) { return !t.IsActive(); });
    _owedArrivals.push_back(engine::tween::DelayedCall(static_cast<float>(left), std::move(arrival), false));
}

void MatchItem::StartShelfMove(engine::Tween move, float duration, std::function<void()> onArrival) {
    shiftOnShelf = move;
    _shelfMoveArrival = std::move(onArrival);
    _shelfMoveEndsAt = engine::Runtime::Current().time().time + duration;
}

}  // namespace Marlune::MatchArea
