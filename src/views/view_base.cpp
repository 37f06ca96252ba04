#include "views/view_base.h"

#include "views/ui_object_transition.h"

namespace Corvane::UIViewManager {

void ViewBase::Hide() {
    if (auto* transition = GetComponent<UIObjectTransition>()) {
        hiddenByTransition_ = true;
        transition->TurnOffTransition();
        return;
    }
    gameObject().SetActive(false);
}

void ViewBase::Show() {
    // Without the off-and-on a view faded or scaled away could never reappear: activating an active
    // object does nothing.
    if (hiddenByTransition_ && gameObject().activeSelf()) gameObject().SetActive(false);
    hiddenByTransition_ = false;
    gameObject().SetActive(true);
}

}  // namespace Corvane::UIViewManager
