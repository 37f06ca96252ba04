// ViewBase: the base of every interface view (panel) that the view manager shows and hides. Showing
// activates the view's object; hiding runs the object's UIObjectTransition turn-off when it carries one,
// else deactivates it at once.
#pragma once

#include "platform/component.h"

namespace Corvane::UIViewManager {

class ViewBase : public engine::Behaviour {
  public:
    // Called right after the view manager hid the view.
    virtual void OnHidden() {}
    virtual void Hide();
    // A view that a scale or fade turn-off hid is still active: it is switched off and on again, so it
    // comes back through its start state and turn-on like a view shown for the first time.
    virtual void Show();

  protected:
    ViewBase() = default;

  private:
    bool hiddenByTransition_ = false;
};

}  // namespace Corvane::UIViewManager
