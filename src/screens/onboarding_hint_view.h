// OnboardingHintView: the one line of text that goes with the tutorial hand ("Tap a soldier with a free
// path"). Its label is shown exactly while the hand is.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class SceneObject;
}

namespace Corvane::UIViewManager {

class OnboardingHintView : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> label;  // a child of this object

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Shown(bool shown);
    int listener_ = 0;
};

}  // namespace Corvane::UIViewManager
