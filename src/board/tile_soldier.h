// The soldier on the board: an operator and a digit from the level data, shown on its value label and
// applied to a running value when soldiers merge. A plain number after SetValue (merges, damage).
#pragma once

#include <stdexcept>
#include <string>

#include "board/tile_item.h"
#include "platform/errors.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class TextMesh;
}
namespace GameMechanic {
class TileSoldierFacade;
class TileSoldierMergeController;
class AnimationController;
}  // namespace GameMechanic

namespace GameMechanic::Grid {

// A soldier asked to apply an operator it does not know: broken level data, never caught.
using engine::InvalidOperationException;

class TileSoldier : public TileItem {
  public:
    engine::Ref<engine::TextMesh> valueText;  // authored on the template

    void Awake() override;
    void InitItemData(const Corvane::SO::ItemData& itemData) override;
    // x with the soldier's operator and value applied, in wrapping 32-bit arithmetic; '/' by 0 gives 0.
    // Throws InvalidOperationException("Invalid operator") for any other operator.
    int Operate(int x) const;
    void SetValue(int value);
    void ValueTextHypeAnimation();
    int GetVal() const { return _value; }
    char16_t GetOperator() const { return _operator; }
    TileSoldierMergeController* GetTileSoldierMergeController() const;
    AnimationController* GetTileSoldierAnimationController() const;

    void MoveListElements(const TilePath& path) override;
    void SetInteractablePos(bool enable) override;
    void SetMysteriousItem() override;
    void RemoveMysteriousItem() override;

  private:
    void HandValue(const std::string& valueString);
    void SetLabel(const std::string& text);
    void ShowLabel(bool shown);

    engine::Ref<TileSoldierFacade> _tileSoldierFacade;
    char16_t _operator = u'+';
    int _value = 0;
    engine::Tween _animationTween;
    engine::Tween _raiseTween;  // the rise towards ItemOffset.y; a new rise replaces it
};

}  // namespace GameMechanic::Grid
