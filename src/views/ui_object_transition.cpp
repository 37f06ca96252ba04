/*
 * Works out a resting place, a slide-in start and a slide-out end in world space, and runs tweens
 * of position, scale or image alpha. Awake records the resting place once; OnEnable then brings it
 * up to date with the screen, applies the start state and may schedule the turn-on. Unless custom
 * points are used, both slide ends are offsets from initPos, so initPos has to be settled before
 * they are computed. LateUpdate polls the screen size and has the positions redone after a change,
 * using slide_ and slidingIn_ to finish a slide still running.
 */
#include "views/ui_object_transition.h"

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/tween/tweens.h"
#include "platform/ui.h"

namespace Corvane::UIViewManager {

namespace {

// Unit direction with y pointing up. Custom has no axis and gives zero; the slide position methods
// deal with it before calling this.
engine::Vec3 AxisOf(SlideDirection direction) {
    switch (direction) {
        case SlideDirection::Up:
            return {0.0f, 1.0f, 0.0f};
        case SlideDirection::Down:
            return {0.0f, -1.0f, 0.0f};
        case SlideDirection::Right:
            return {1.0f, 0.0f, 0.0f};
        case SlideDirection::Left:
            return {-1.0f, 0.0f, 0.0f};
        case SlideDirection::Custom:
            break;
    }
    return {0.0f, 0.0f, 0.0f};
}

}  // namespace

engine::Vec3 UIObjectTransition::WorldPosition() const {
    // An interface object's transform follows its layout only once the layout has been read.
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->Sync();
    return transform().position();
}

void UIObjectTransition::SetPosition(engine::Vec3 position) {
    // Brings the transform in line with the layout before the world position is written over it.
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->Sync();
    transform().setPosition(position);
}

void UIObjectTransition::Awake() {
    // A position already marked as set is left alone; hasLayout_ then stays false too, and
    // FollowScreenSize does nothing.
    if (isInitPosSet) return;
    isInitPosSet = true;
    initPos = WorldPosition();
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        hasLayout_ = true;
        restingAnchoredPosition_ = rect->anchoredPosition();
    }
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
}

void UIObjectTransition::OnEnable() {
    // Comes before the start state because the screen may have changed while the object was
    // inactive, and the start state may place it at beforeSlidePos.
    FollowScreenSize();
    SetStartSettings();
    if (turnOnAtStart) TurnOnTransitionWithDelay();
}

void UIObjectTransition::LateUpdate() { FollowScreenSize(); }

void UIObjectTransition::FollowScreenSize() {
    if (!hasLayout_ || !isInitPosSet) return;
    if (engine::Screen::width() == screenWidth_ && engine::Screen::height() == screenHeight_) return;
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    auto* rect = GetComponent<engine::RectTransform>();
    // The object may be away from its resting place, so it is put there just long enough to read
    // the new world position, then returned to where it was.
    const engine::Vec2 now = rect->anchoredPosition();
    rect->setAnchoredPosition(restingAnchoredPosition_);
    initPos = WorldPosition();
    rect->setAnchoredPosition(now);
    if (isSlidePosSet) {
        SetPosBeforeSlide();
        SetPosAfterSlide();
    }
    // A slide under way was aimed at the old screen's pixels: it ends now, at the new place.
    if (slide_.IsActive()) {
        slide_.Complete();
        // The tween was created with the old initPos as its target, so the new one is written over
        // it. A slide-out gets its final place from its own completion callback instead.
        if (slidingIn_) SetPosition(initPos);
    }
}

void UIObjectTransition::SetStartSettings() {
    engine::tween::KillAll(transform());
    // The slide ends are computed on the first enable and kept for later ones; after that only
    // FollowScreenSize recomputes them.
    if (!isSlidePosSet) {
        isSlidePosSet = true;
        SetPosBeforeSlide();
        SetPosAfterSlide();
    }
    // The start state follows the turn-on type alone, whatever the turn-off type is.
    switch (turnOnTransition) {
        case TransitionType::Slide:
            SetPosition(beforeSlidePos);
            break;
        case TransitionType::Fade:
            // A fade changes only alpha, so the scale must already be full for the object to show.
            transform().setLocalScale(engine::Vec3(1.0f));
            if (auto* image = GetComponent<engine::Image>()) {
                engine::tween::KillAll(*image);
                image->color.a = 0.0f;
            }
            break;
        case TransitionType::Scale:
            transform().setLocalScale(engine::Vec3(0.0f));
            break;
    }
}

// The object's own size plus the full screen size along the slide's axis: 200 wide on a 1080 wide
// screen moves 1280, enough to clear the edge from any resting place on screen. Without a
// RectTransform the object's size counts as zero.
float UIObjectTransition::SlideDistance(SlideDirection direction) const {
    const auto* rect = GetComponent<engine::RectTransform>();
    const engine::Rect r = rect ? rect->rect() : engine::Rect{};
    if (direction == SlideDirection::Right || direction == SlideDirection::Left)
        return r.width + static_cast<float>(engine::Screen::width());
    return r.height + static_cast<float>(engine::Screen::height());
}

void UIObjectTransition::SetPosBeforeSlide() {
    if (turnOnTransition != TransitionType::Slide) {
        // With a scale or fade turn-on nothing slides the object back, so a slide-out has to park
        // it at its resting place.
        beforeSlidePos = initPos;
        return;
    }
    if (slideInFrom == SlideDirection::Custom) {
        if (engine::Transform* point = customSlideInPoint.get()) {
            beforeSlidePos = point->position();
        } else {
            engine::Log::Warning("Assign a 'customSlideInPoint' to use custom slide mode !");
            beforeSlidePos = initPos;
        }
        return;
    }
    beforeSlidePos = initPos + AxisOf(slideInFrom) * SlideDistance(slideInFrom);
}

void UIObjectTransition::SetPosAfterSlide() {
    if (slideOutTo == SlideDirection::Custom) {
        engine::Transform* point = customSlideOutPoint.get();
        // Without a custom point the slide-out ends where the object rests.
        afterSlidePos = point ? point->position() : initPos;
        return;
    }
    afterSlidePos = initPos + AxisOf(slideOutTo) * SlideDistance(slideOutTo);
}

// Applies the pause rule and the chosen easing to scale and slide tweens. Fades don't pass through
// here, so FadeAnim sets the pause rule itself.
engine::Tween UIObjectTransition::Eased(engine::Tween tween) const {
    tween.SetIgnorePause(runsWhilePaused);
    return useCustomAnimCurve ? tween.SetEase(customAnimCurve) : tween.SetEase(animEase);
}

void UIObjectTransition::TurnOnTransitionWithDelay() {
    engine::tween::DelayedCall(
        turnOnDelayTime, [this] { TurnOnTransition(); }, false)
        .SetTarget(*this)
        .SetIgnorePause(runsWhilePaused);
}

void UIObjectTransition::TurnOnTransition() {
    // Must come before the animation: activating an inactive object runs OnEnable, whose
    // SetStartSettings kills the transform's tweens and sets the start state.
    gameObject().SetActive(true);
    switch (turnOnTransition) {
        case TransitionType::Scale:
            ScaleUpAnim();
            break;
        case TransitionType::Fade:
            FadeAnim(true);
            break;
        case TransitionType::Slide:
            SlideInAnim();
            break;
    }
}

void UIObjectTransition::TurnOffTransition() {
    switch (turnOffTransition) {
        case TransitionType::Scale:
            ScaleDownAnim();
            break;
        case TransitionType::Fade:
            FadeAnim(false);
            break;
        case TransitionType::Slide:
            SlideOutAnim();
            break;
    }
}

void UIObjectTransition::ScaleUpAnim() {
    // Starts from nothing even when the object was already active and so did not go through
    // OnEnable again.
    transform().setLocalScale(engine::Vec3(0.0f));
    Eased(engine::tween::Scale(transform(), engine::Vec3(turnOnScaleValue), turnOnDuration));
}

void UIObjectTransition::ScaleDownAnim() {
    Eased(engine::tween::Scale(transform(), engine::Vec3(0.0f), turnOnDuration));
}

void UIObjectTransition::SlideInAnim() {
    // The tween starts from the transform's current position, which has to match the layout first.
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->Sync();
    slidingIn_ = true;
    slide_ = Eased(engine::tween::Move(transform(), initPos, turnOnDuration));
}

void UIObjectTransition::SlideOutAnim() {
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->Sync();
    // Parked at the slide-in start once hidden, so the next slide-in needs no set-up.
    slidingIn_ = false;
    slide_ = Eased(engine::tween::Move(transform(), afterSlidePos, turnOnDuration)).OnComplete([this] {
        // Runs only when the slide ends, so the object stays active and visible on its way out.
        // beforeSlidePos is read at that moment, which picks up any recomputation since the slide
        // began.
        gameObject().SetActive(false);
        SetPosition(beforeSlidePos);
    });
}

void UIObjectTransition::FadeAnim(bool isFadeIn) {
    auto* image = GetComponent<engine::Image>();
    // Without an image there is nothing to fade: it warns and leaves the object as it is.
    if (!engine::WarnUnless(image, "If you want to fade this object, you need to add image component on it!"))
        return;
    if (isFadeIn)
        engine::tween::Fade(*image, turnOnFadeValue, turnOnDuration).SetIgnorePause(runsWhilePaused);
    else
        engine::tween::Fade(*image, 0.0f, turnOffDuration).SetIgnorePause(runsWhilePaused);
}

}  // namespace Corvane::UIViewManager
