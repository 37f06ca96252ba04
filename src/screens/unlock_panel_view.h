// UnlockPanelView: the small panel that introduces an ability on the level it unlocks: its name, what it
// does in one line, and a button that takes a free use of it. While the panel is up the game is paused
// (it comes as the level starts, before the first tap).
#pragma once

#include <functional>
#include <string>

#include "platform/ref.h"
#include "screens/view_base.h"

namespace engine {
class Text;
}

namespace Corvane::UIViewManager {

class UnlockPanelView : public ViewBase {
  public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    // The free use taken by the panel's button; the panel then goes.
    std::function<void()> onAccept;

    void Introduce(const std::string& title, const std::string& description, std::function<void()> accept);
    // The panel's button.
    void Accept();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvane::UIViewManager
