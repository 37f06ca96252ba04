// Fires animator triggers for a soldier or an enemy. A merged soldier's controller is pointed at the
// new model's animator when its model changes.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Animator;
}

namespace GameMechanic {

class AnimationController : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> _animator;  // authored

    void PlayAnimation(const std::string& animationName);
    // Waits `delay` seconds of game time, then fires the trigger.
    void PlayAnimationWithDelay(const std::string& animationName, float delay);
    void SetAnimator(engine::Animator* getAnimator);
    engine::Animator* GetAnimator() const;
};

}  // namespace GameMechanic
