// ToastView: a short line on the interface that says why something did not happen ("Not enough gold").
// Show puts the text up on its own object for a moment of real time (a pause or a slowed game does not
// hold it); a newer line replaces the one still up.
#pragma once

#include <string>

#include "platform/ref.h"
#include "platform/component.h"
#include "platform/tween/tween.h"

namespace engine {
class Text;
}

namespace Corvane::UIViewManager {

class ToastView : public engine::Behaviour {
  public:
    static constexpr float kShowTime = 1.6f;  // seconds of real time

    engine::Ref<engine::Text> label;  // the text on this object or a child

    void Show(const std::string& text);
    const std::string& shownText() const { return shown_; }

  private:
    engine::Tween hide_;
    std::string shown_;
};

}  // namespace Corvane::UIViewManager
