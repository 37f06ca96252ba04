// Starts a camera transition when any collider enters this object's trigger volume, in the mode the
// transition handler is set to.
#pragma once

#include <string>

#include "feedback/cam_transition_handler.h"
#include "platform/component.h"

namespace CorvanePackages::CameraTransition {

class CamTransitionTrigger : public engine::Behaviour {
  public:
    CameraMode cameraMode = CameraMode::Standard;  // stored; the handler's mode decides
    std::string camID;
    float transitionTime = 1.0f;
    engine::Ease transitionEase = engine::Ease::InOutSine;
    engine::BlendStyle virtualTransitionEase = engine::BlendStyle::EaseInOut;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace CorvanePackages::CameraTransition
