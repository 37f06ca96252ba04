/*
 * Passes this trigger's id, duration and the easing that fits the handler's current mode to the
 * shared handler, and does nothing when there is none.
 */
#include "feedback/cam_transition_trigger.h"

namespace CorvanePackages::CameraTransition {

void CamTransitionTrigger::OnTriggerEnter(engine::Collider&) {
    CamTransitionHandler* handler = CamTransitionHandler::I();
    if (!handler) return;
    if (handler->cameraMode == CameraMode::Standard)
        handler->CamTransitionStandard(camID, transitionTime, transitionEase);
    else
        handler->CamTransitionVirtual(camID, transitionTime, virtualTransitionEase);
}

}  // namespace CorvanePackages::CameraTransition
