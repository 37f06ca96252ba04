/*
 * Forwards trigger names to whichever animator the controller holds at that moment, at once or
 * after a delay; with no animator the call does nothing.
 */
#include "battle/animation_controller.h"

#include "ext/extension_timing.h"
#include "platform/animator.h"

namespace GameMechanic {

void AnimationController::PlayAnimation(const std::string& animationName) {
    if (auto* a = _animator.get()) a->SetTrigger(animationName);
}

void AnimationController::PlayAnimationWithDelay(const std::string& animationName, float delay) {
    // Looked up when the delay ends, so a controller gone by then fires nothing.
    engine::Ref<AnimationController> self(this);
    Extension::Run(this, delay, [self, animationName] {
        if (auto* me = self.get()) me->PlayAnimation(animationName);
    });
}

void AnimationController::SetAnimator(engine::Animator* getAnimator) { _animator = getAnimator; }

engine::Animator* AnimationController::GetAnimator() const { return _animator.get(); }

}  // namespace GameMechanic
