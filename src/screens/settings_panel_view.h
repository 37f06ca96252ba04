// SettingsPanelView: the sound and vibration switches. The choice is kept in the save store
// ("SoundsEnabled", "VibrationsEnabled", both on when never set); sound switches the global output
// volume, vibration the haptic manager's master switch. While the panel is shown the game is paused.
#pragma once

#include "platform/ref.h"
#include "views/view_base.h"

namespace engine {
class SceneObject;
}

namespace Corvane::UIViewManager {

class SettingsPanelView : public ViewBase {
  public:
    engine::Ref<engine::SceneObject> soundOnImg;
    engine::Ref<engine::SceneObject> soundOffImg;
    engine::Ref<engine::SceneObject> vibrationOnImg;
    engine::Ref<engine::SceneObject> vibrationOffImg;

    // The first time the panel is shown: icons and volume follow the saved choice.
    void Start() override;
    // Shown: the game's time stands still until the panel goes (closed, or destroyed with its scene).
    void OnEnable() override;
    void OnDisable() override;

    void SoundButton();
    void VibrationButton();

    static bool IsSoundOn();
    static bool IsVibrationOn();
};

}  // namespace Corvane::UIViewManager
