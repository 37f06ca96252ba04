#include "battle/animation_controller.h"

#include "platform/animator.h"

namespace GameMechanic {

namespace {
engine::Routine TriggerAfter(engine::Ref<engine::Animator> animator, std::string name, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (auto* a = animator.get()) a->SetTrigger(name);
}
}  // namespace

void AnimationController::PlayAnimation(const std::string& animationName) {
    if (auto* a = _animator.get()) a->SetTrigger(animationName);
}

void AnimationController::PlayAnimationWithDelay(const std::string& animationName, float delay) {
    StartRoutine(TriggerAfter(_animator, animationName, delay));
}

void AnimationController::SetAnimator(engine::Animator* getAnimator) { _animator = getAnimator; }

engine::Animator* AnimationController::GetAnimator() const { return _animator.get(); }

}  // namespace GameMechanic
