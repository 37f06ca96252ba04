// A loading overlay: when it starts, the panel shows and its bar fills over loadingDuration seconds
// (InOutExpo), then the panel hides again.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Image;
}

namespace Marlune::Managers {

class LoadingController : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::SceneObject> mainMenu;  // authored; not used
    engine::Ref<engine::SceneObject> loadingPanel;
    float loadingDuration = 2.0f;

    void Start() override;
};

}  // namespace Marlune::Managers
