// WinPanelView: the level-won view. Every time it is shown it raises its enable event list (the reward
// effect is bound there), shows one emoji picked at random and starts the confetti a quarter second
// later in game time.
#pragma once

#include <vector>

#include "platform/ref.h"
#include "platform/ui_types.h"
#include "views/view_base.h"

namespace engine {
class ParticleEffect;
class SceneObject;
}  // namespace engine

namespace Corvane::UIViewManager {

class WinPanelView : public ViewBase {
  public:
    static constexpr float kConfettiDelay = 0.25f;

    std::vector<engine::Ref<engine::SceneObject>> successEmojis;
    std::vector<engine::Ref<engine::ParticleEffect>> confettiList;
    engine::UiEvent<> onEnableEvent;

    void OnEnable() override;

  private:
    void ShowRandomSuccessEmoji();
    void PlayConfetti();
};

}  // namespace Corvane::UIViewManager
