/*
 * Adds the soldier's operator, value and label to the shared item behaviour. InitItemData parses
 * the level string through HandValue and colours the label plate; Operate applies the pair to a
 * running value, and SetValue replaces it with a plain sum. The overrides call the base version
 * first and then handle what it does not know about: the label, the click event and the raised or
 * lowered height.
 */
#include "board/tile_soldier.h"

#include <cstdint>
#include <string>

#include "battle/animation_controller.h"
#include "battle/tile_soldier_facade.h"
#include "battle/tile_soldier_merge_controller.h"
#include "core/game_events.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/tween/tweens.h"
#include "ext/extension.h"

namespace GameMechanic::Grid {

using engine::Vec3;
namespace tween = engine::tween;

void TileSoldier::Awake() {
    TileItem::Awake();
    // The merge and animation controllers are both reached through this facade, and their getters
    // return null without it.
    _tileSoldierFacade = GetComponent<TileSoldierFacade>();
}

void TileSoldier::InitItemData(const Corvane::SO::ItemData& itemData) {
    TileItem::InitItemData(itemData);
    if (auto* merge = GetTileSoldierMergeController()) {
        const auto* settings = soldierMaterialSettings.get();
        const int index = itemData.soldierData.materialIndex;
        if (settings && index >= 0 && index < static_cast<int>(settings->SoldierMaterialDatas.size()))
            merge->InitColor(settings->SoldierMaterialDatas[static_cast<size_t>(index)].Material);
    }
    // The value stands on a plate of the soldier's colour, shaped by the colour's mark.
    const auto* settings = soldierMaterialSettings.get();
    const int index = itemData.soldierData.materialIndex;
    // Without a label, a colour table or a valid index, the plate keeps its template look.
    if (engine::TextMesh* text = valueText.get();
        text && settings && index >= 0 && index < static_cast<int>(settings->SoldierMaterialDatas.size())) {
        const auto& colour = settings->SoldierMaterialDatas[static_cast<size_t>(index)];
        text->plate = colour.Mark;
        text->plateColor = colour.Material ? colour.Material->color : engine::Rgba::White();
        text->color = colour.LabelColor;
    }
    HandValue(itemData.soldierData.value);
    // Comes last because it hides the label, which has been written and coloured by then;
    // revealing the soldier later just switches it back on.
    if (itemData.soldierData.unknown) SetMysteriousItem();
}

// The first character is the operator and the second the digit: "x3" becomes operator x, value 3.
// The operator itself is not checked here; an unknown one surfaces as the exception in Operate.
void TileSoldier::HandValue(const std::string& valueString) {
    // Level files are validated on load; a broken string still gets a readable soldier.
    if (valueString.size() < 2 || valueString[1] < '0' || valueString[1] > '9') {
        engine::Log::Warning("TileSoldier: \"" + valueString +
                             "\" is not an operator and a digit; the soldier is +0");
        _operator = u'+';
        _value = 0;
    } else {
        // Going through unsigned char keeps a byte above 127 from being sign-extended into a
        // different char16_t.
        _operator = static_cast<char16_t>(static_cast<unsigned char>(valueString[0]));
        _value = valueString[1] - '0';
    }
    std::string label;
    label += static_cast<char>(_operator);
    label += std::to_string(_value);
    SetLabel(label);
}

// Sums and products are done unsigned because signed overflow is undefined in C++. For x = 10 and
// value 3, '-' gives 7, 'x' gives 30 and '/' gives 3, as division drops the fraction.
int TileSoldier::Operate(int x) const {
    const auto ux = static_cast<uint32_t>(x), uv = static_cast<uint32_t>(_value);
    switch (_operator) {
        case u'+':
            return static_cast<int>(ux + uv);
        case u'-':
            return static_cast<int>(ux - uv);
        case u'x':
            return static_cast<int>(ux * uv);
        case u'/':
            if (_value == 0) return 0;
            if (_value == -1) return static_cast<int>(0u - ux);  // the one quotient that would overflow
            return x / _value;
        default:
            throw InvalidOperationException("Invalid operator");
    }
}

// The operator becomes '+', so a soldier set to 12 turns a running 5 into 17. The label shows the
// bare number, without the sign HandValue writes.
void TileSoldier::SetValue(int value) {
    _value = value;
    _operator = u'+';
    SetLabel(std::to_string(value));
    if (engine::TextMesh* text = valueText.get()) {
        engine::Transform& t = text->transform();
        // The pulse starts from scale 1, so its second loop brings the label back to normal size:
        // up to 2 and back in 0.2 s.
        t.setLocalScale(Vec3(1.0f));
        _animationTween = tween::Scale(t, Vec3(2.0f), 0.1f)
                              .SetEase(engine::Ease::InOutSine)
                              .SetLoops(2, engine::LoopType::Yoyo);
    }
}

// Lift and growth run side by side, 0.2 s out and 0.2 s back. Just the scale tween is kept in
// _animationTween, the handle SetValue also uses.
void TileSoldier::ValueTextHypeAnimation() {
    Extension::ResetTween(this, _animationTween);
    engine::TextMesh* text = valueText.get();
    if (!text) return;
    engine::Transform& t = text->transform();
    const Vec3 p = t.localPosition();
    tween::LocalMove(t, p + Vec3(0.0f, 1.0f, -1.0f), 0.2f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(2, engine::LoopType::Yoyo)
        .From(p);
    _animationTween = tween::Scale(t, Vec3(3.0f), 0.2f)
                          .SetEase(engine::Ease::InOutSine)
                          .SetLoops(2, engine::LoopType::Yoyo)
                          .From(Vec3(1.0f));
}

TileSoldierMergeController* TileSoldier::GetTileSoldierMergeController() const {
    auto* facade = _tileSoldierFacade.get();
    return facade ? facade->GetTileSoldierMergeController() : nullptr;
}

AnimationController* TileSoldier::GetTileSoldierAnimationController() const {
    auto* facade = _tileSoldierFacade.get();
    return facade ? facade->GetAnimationController() : nullptr;
}

// Runs once per step, not once per tap: the base class calls this override again after each tile,
// so a three-tile path raises the event three times and listeners must cope with repeats.
void TileSoldier::MoveListElements(const TilePath& path) {
    TileItem::MoveListElements(path);
    Corvane::Core::GameEvents::ClickedSoldierEvent.Invoke(this);
}

void TileSoldier::SetInteractablePos(bool enable) {
    if (GetItemData().itemType != Corvane::SO::ItemType::Soldier) return;
    engine::Transform& t = transform();
    if (enable) {
        // A rise already under way is replaced by the new one, which is what the newer of two would do
        // anyway; a soldier already standing at its height has nothing to rise.
        if (_raiseTween)
            _raiseTween.Kill();
        else if (t.position().y == ItemOffset.y)
            return;
        _raiseTween = tween::MoveY(t, ItemOffset.y, 0.1f);
    } else {
        // A rise still running would go on writing y and undo the lowered height set below.
        if (_raiseTween) _raiseTween.Kill();
        Vec3 p = t.position();
        t.setPosition(Vec3(p.x, kLoweredHeight, p.z));
    }
}

void TileSoldier::SetMysteriousItem() {
    TileItem::SetMysteriousItem();
    // The label has its own object, so hiding the model does not cover it. Switching the object
    // instead of clearing the text lets SetLabel keep working while the soldier is hidden.
    ShowLabel(false);
}

void TileSoldier::RemoveMysteriousItem() {
    TileItem::RemoveMysteriousItem();
    ShowLabel(true);
}

void TileSoldier::SetLabel(const std::string& text) {
    if (engine::TextMesh* t = valueText.get()) t->text = text;
}

void TileSoldier::ShowLabel(bool shown) {
    if (engine::TextMesh* t = valueText.get()) t->gameObject().SetActive(shown);
}

}  // namespace GameMechanic::Grid
