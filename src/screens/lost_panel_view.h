// LostPanelView: the level-lost view. It comes up a moment after the loss (game time, so a pause holds
// it), when the player has seen the full bar or the last soldier fall; it says why the level was lost,
// plays the loss sound and haptic, and offers the continue of a full bar when the composition says it is
// on offer. Hidden before it came up, it never does.
#pragma once

#include <functional>

#include "platform/ref.h"
#include "platform/tween/tween.h"
#include "views/view_base.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace Corvane::UIViewManager {

class LostPanelView : public ViewBase {
  public:
    float showDelay = 1.0f;                  // seconds of game time from the loss to the panel
    engine::Ref<engine::Text> reasonText;    // "The bar is full" or "No soldiers left"
    engine::Ref<engine::SceneObject> continueButton;
    std::function<bool()> continueOffered;  // none: never offered

    void Show() override;
    void Hide() override;
    void OnEnable() override;
    // Whether the panel is on its way up (shown to the view manager, not yet on the screen).
    bool pending() const { return static_cast<bool>(pending_); }

  private:
    engine::Tween pending_;
};

}  // namespace Corvane::UIViewManager
