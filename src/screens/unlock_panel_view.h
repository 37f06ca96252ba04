// UnlockPanelView: the small panel that introduces an ability on the level it unlocks: its name, what it
// does in one line, and a button that takes a free use of it. It sits above the board without holding
// the game up: it goes when its button is pressed, or at the first soldier the player sends off.
#pragma once

#include <functional>
#include <string>

#include "platform/ref.h"
#include "views/view_base.h"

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


  private:
    void Close();
    int tapListener_ = 0;
};

}  // namespace Corvane::UIViewManager
