/*
 * Places the object at the pointer in Update and mirrors the button state in the hand's pose and
 * animator. Awake must run first, because it stores the resting rotation that Update restores on
 * release.
 */
#include "devtools/mouse_tracker_hand.h"

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/runtime.h"

namespace Corvane::DevTools {

void MouseTrackerHand::Awake() {
    if (auto* hand = womanHand.get()) womanHandInitRot = hand->localRotation();
    if (auto* hand = womanHand.get()) hand->gameObject().SetActive(isWomanHand);
    if (auto* hand = cartoonHand.get()) hand->gameObject().SetActive(!isWomanHand);
}

void MouseTrackerHand::Start() {
    if (disableOnMobile) engine::Destroy(&gameObject());
}

void MouseTrackerHand::Update() {
    const bool pressed = engine::input::GetMouseButton(0);
    if (isWomanHand) {
        if (auto* hand = womanHand.get()) {
            // Without an on-click transform, a press leaves the pose as it is.
            if (pressed && womanHandOnClickTr) {
                hand->setLocalScale(womanHandOnClickTr->localScale());
                hand->setLocalRotation(womanHandOnClickTr->localRotation());
            } else if (!pressed) {
                hand->setLocalScale(engine::Vec3(1.0f));
                hand->setLocalRotation(womanHandInitRot);
            }
        }
    }
    if (auto* animator = handAnimator.get()) animator->SetBool("isClicked", pressed);

    const engine::Vec2 pointer = engine::input::mousePosition();
    if (renderModeX == CanvasRenderModeX::ScreenSpaceCamera) {
        if (auto* cam = screenSpaceCamera.get()) {
            // Depth that lands the hand on the world plane z = 0 when the camera looks along +z: a
            // camera at z = -10 gives 10.
            const float depth = -cam->transform().position().z;
            transform().setPosition(cam->ScreenToWorldPoint({pointer.x, pointer.y, depth}));
            transform().setLocalScale(engine::Vec3(trackerScaleOnScreenSpace));
        }
    } else {
        // In overlay mode, screen pixels serve directly as the position.
        transform().setPosition({pointer.x, pointer.y, 0.0f});
    }
}

}  // namespace Corvane::DevTools
