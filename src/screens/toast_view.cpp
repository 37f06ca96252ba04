/*
 * Shows a line of text and hides its own object again with a timer; an empty text is ignored and
 * leaves the current line up.
 */
#include "screens/toast_view.h"

#include "platform/scene_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui_widgets.h"

namespace Corvane::UIViewManager {

void ToastView::Show(const std::string& text) {
    if (text.empty()) return;
    shown_ = text;
    if (engine::Text* t = label.get()) t->text = text;
    gameObject().SetActive(true);
    // Otherwise the earlier line's timer would hide the new one too soon.
    hide_.Kill();
    hide_ = engine::tween::DelayedCall(kShowTime, [this] { gameObject().SetActive(false); })
                .SetTarget(*this)
                .SetIgnorePause();
}

}  // namespace Corvane::UIViewManager
