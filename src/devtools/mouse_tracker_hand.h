// An on-screen hand that follows the pointer, for screen recordings: pressed pose and animator flag
// "isClicked" while the primary button is held. With `disableOnMobile` set (the default) it removes
// itself at its first frame.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class Animator;
class Camera;
class Transform;
}  // namespace engine

namespace Corvane::DevTools {

enum class CanvasRenderModeX { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class MouseTrackerHand : public engine::Behaviour {
  public:
    bool isWomanHand = false;
    bool disableOnMobile = true;
    CanvasRenderModeX renderModeX = CanvasRenderModeX::ScreenSpaceOverlay;
    engine::Ref<engine::Camera> screenSpaceCamera;
    float trackerScaleOnScreenSpace = 0.15f;
    bool developerMode = false;  // nothing reads it
    engine::Ref<engine::Animator> handAnimator;
    engine::Ref<engine::Transform> cartoonHand;
    engine::Ref<engine::Transform> womanHand;
    engine::Ref<engine::Transform> womanHandOnClickTr;
    engine::Quat womanHandInitRot{1.0f, 0.0f, 0.0f, 0.0f};

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Corvane::DevTools
