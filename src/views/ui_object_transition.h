// UIObjectTransition: shows and hides an interface object (a view, a panel, an icon) by a scale from
// nothing, a fade of its image, or a slide in from or out to a side of the screen. Each time the object
// becomes active it is put into its start state (and, with turnOnAtStart, turned on after a delay);
// TurnOffTransition hides it, and only the slide-out deactivates it, once the slide has ended.
// Positions are screen pixels; when the screen changes size (a resized window, a turn to landscape)
// they are worked out again from the object's layout, and a slide under way ends at once where it was
// going.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace Corvane::UIViewManager {

enum class TransitionType { Scale = 0, Fade = 1, Slide = 2 };
enum class SlideDirection { Up = 0, Down = 1, Right = 2, Left = 3, Custom = 4 };

class UIObjectTransition : public engine::Behaviour {
  public:
    bool turnOnAtStart = false;
    float turnOnDelayTime = 1.0f;                   // seconds of game time
    engine::Ease animEase = engine::Ease::OutBack;  // scale and slide tweens only
    bool useCustomAnimCurve = false;
    engine::AnimationCurve customAnimCurve;
    TransitionType turnOnTransition = TransitionType::Scale;
    float turnOnScaleValue = 1.0f;
    SlideDirection slideInFrom = SlideDirection::Up;
    engine::Ref<engine::Transform> customSlideInPoint;
    float turnOnFadeValue = 1.0f;
    // Every turn-on tween, and the scale-out and slide-out too.
    float turnOnDuration = 0.5f;
    TransitionType turnOffTransition = TransitionType::Scale;
    SlideDirection slideOutTo = SlideDirection::Up;
    engine::Ref<engine::Transform> customSlideOutPoint;
    // The fade-out only.
    float turnOffDuration = 0.5f;
    // Its tweens and its delayed turn-on go on while the game is paused, on real time: for the panel
    // that the pause shows.
    bool runsWhilePaused = false;
    bool isInitPosSet = false;
    bool isSlidePosSet = false;
    engine::Vec3 initPos{0.0f};         // world position at creation: the resting place
    engine::Vec3 afterSlidePos{0.0f};   // where a slide-out ends
    engine::Vec3 beforeSlidePos{0.0f};  // where a slide-in starts

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    void TurnOnTransitionWithDelay();
    void TurnOnTransition();
    void TurnOffTransition();

  private:
    void SetStartSettings();
    void SetPosBeforeSlide();
    void SetPosAfterSlide();
    void ScaleUpAnim();
    void ScaleDownAnim();
    void SlideInAnim();
    void SlideOutAnim();
    void FadeAnim(bool isFadeIn);
    void SetPosition(engine::Vec3 position);
    engine::Vec3 WorldPosition() const;
    float SlideDistance(SlideDirection direction) const;
    engine::Tween Eased(engine::Tween tween) const;
    // After a change of screen size: the resting place from the layout, the slide ends from it.
    void FollowScreenSize();

    engine::Vec2 restingAnchoredPosition_{0.0f};  // the layout's place for initPos
    bool hasLayout_ = false;
    int screenWidth_ = 0, screenHeight_ = 0;  // the screen the positions were worked out for
    engine::Tween slide_;
    bool slidingIn_ = false;
};

}  // namespace Corvane::UIViewManager
