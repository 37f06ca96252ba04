// The interface's buttons. CorvaneUIButton plays the click sound "UI_ButtonClick"; the next-level button
// starts the next level after a delay in real time; the reload button restarts the level by reloading the
// game scene. Each registers itself on its button's click event.
#pragma once

#include "platform/ref.h"
#include "platform/component.h"

namespace engine {
class Button;
}

namespace Corvane::UIViewManager {

class CorvaneUIButton : public engine::Behaviour {
  public:
    static constexpr const char* kClickSound = "UI_ButtonClick";

    engine::Ref<engine::Button> button;  // the button on the same object when unset
    bool playSoundOnClick = true;

    void Awake() override;
    void ButtonOnClick();
};

class CorvaneUIButtonNextLevel : public engine::Behaviour {
  public:
    engine::Ref<engine::Button> button;  // required
    float delay = 0.0f;                  // seconds of real time

    void Start() override;
    // The first click schedules the level start; later ones are refused until that level is ready.
    void TaskOnClick();
};

class CorvaneUIButtonReloadLevel : public engine::Behaviour {
  public:
    static constexpr int kGameSceneBuildIndex = 2;

    engine::Ref<engine::Button> button;  // required

    void Start() override;
    // Refused while another level change is under way.
    void TaskOnClick();
};

}  // namespace Corvane::UIViewManager
