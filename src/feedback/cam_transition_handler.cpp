/*
 * Carries out camera transitions in either mode. At startup it activates the objects that suit the
 * mode and makes the default virtual camera current. A public transition call looks up its id,
 * warns and stops if nothing is found, and otherwise hands over to the CamTransition overload for
 * that kind of camera. Both overloads run SetMainCamera again first, so a mode or reference
 * changed since startup takes effect.
 */
#include "feedback/cam_transition_handler.h"

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/tween/tweens.h"

namespace CorvanePackages::CameraTransition {

void CamTransitionHandler::Awake() {
    SetMainCamera();
    SetVirtualCamsDisable();
}

engine::VirtualCamera* CamTransitionHandler::GetVirtualCameraById(const std::string& camId) const {
    engine::VirtualCamera* found = nullptr;
    // The loop has no early exit, so a later duplicate id wins. An entry whose reference is empty
    // counts too: it replaces an earlier hit with null, and the transition call then warns.
    for (const auto& info : allVirtualCameras)
        if (info.camId == camId) found = info.virtualCamera.get();
    return found;
}

engine::Camera* CamTransitionHandler::GetStandardCameraById(const std::string& camId) const {
    engine::Camera* found = nullptr;
    for (const auto& info : allStandardCameras)
        if (info.camId == camId) found = info.standardCamera.get();
    return found;
}

void CamTransitionHandler::SetMainCamera() {
    if (cameraMode == CameraMode::Standard && !standardMainCamera)
        engine::Log::Warning("There is no standard main camera! Please assign a new standard Main Camera.");
    if (cameraMode == CameraMode::Virtual && !cameraBrain) {
        // Dropping the reference keeps the code below from switching off the main camera when
        // there is no brain to take over. The camera has to be assigned again before Standard mode
        // can use it.
        standardMainCamera.reset();
        engine::Log::Warning(
            "There is no virtual camera brain in the scene! Please assign a camera brain to the transition "
            "handler.");
    }
    const bool isVirtual = cameraMode == CameraMode::Virtual;
    if (auto* cam = standardMainCamera.get()) cam->gameObject().SetActive(!isVirtual);
    // Runs after the main camera's switch, so in Virtual mode an object carrying both camera and
    // brain ends up active.
    if (auto* brain = cameraBrain.get()) brain->gameObject().SetActive(isVirtual);
}

void CamTransitionHandler::SetVirtualCamsDisable() {
    for (const auto& info : allVirtualCameras)
        if (auto* cam = info.virtualCamera.get()) cam->gameObject().SetActive(false);
    // Must follow the loop, because the default camera may also be in the list that was just
    // switched off.
    if (auto* cam = defaultVirtualCam.get()) cam->gameObject().SetActive(true);
    currentVirtualCam = defaultVirtualCam;
}

void CamTransitionHandler::CamTransitionVirtual(const std::string& targetTransitionCameraId,
                                                float transitionTime, engine::BlendStyle ease) {
    engine::VirtualCamera* target = GetVirtualCameraById(targetTransitionCameraId);
    if (!target) {
        engine::Log::Warning("There is no virtual camera assign for => '" + targetTransitionCameraId + "'");
        return;
    }
    CamTransition(*target, transitionTime, ease);
}

void CamTransitionHandler::CamTransitionStandard(const std::string& targetTransitionCameraId,
                                                 float transitionTime, engine::Ease ease) {
    engine::Camera* marker = GetStandardCameraById(targetTransitionCameraId);
    if (!marker) {
        engine::Log::Warning("There is no standard camera assign for => '" + targetTransitionCameraId + "'");
        return;
    }
    CamTransition(marker->transform(), transitionTime, ease);
}

void CamTransitionHandler::CamTransition(engine::VirtualCamera& targetCam, float transitionTime,
                                         engine::BlendStyle transitionEase) {
    engine::Ref<engine::VirtualCamera> target(&targetCam);
    SetMainCamera();
    SetVirtualCamsDisable();
    if (auto* brain = cameraBrain.get()) {
        // The blend is set before the target is activated, so the brain already has the new time
        // and style when the cameras change.
        brain->defaultBlend.duration = transitionTime;
        brain->defaultBlend.style = transitionEase;
    }
    // SetVirtualCamsDisable has just switched the default camera on; if it is listed and isn't the
    // target, this pass turns it off again. A default that isn't in the list stays active.
    for (const auto& info : allVirtualCameras) {
        auto* cam = info.virtualCamera.get();
        if (!cam || cam == target.get()) continue;
        cam->gameObject().SetActive(false);
    }
    if (auto* cam = target.get()) {
        cam->gameObject().SetActive(true);
        currentVirtualCam = target;
    }
}

void CamTransitionHandler::CamTransition(engine::Transform& targetCamTr, float transitionTime,
                                         engine::Ease transitionEase) {
    SetMainCamera();
    auto* cam = standardMainCamera.get();
    // In Standard mode SetMainCamera has already warned about the missing camera, so this returns
    // without a second message.
    if (!cam) return;
    engine::Transform& camTr = cam->transform();
    // Tweens still running on the camera are ended first; otherwise the old and new ones would
    // both write its pose.
    engine::tween::KillAll(camTr);
    engine::tween::Move(camTr, targetCamTr.position(), transitionTime).SetEase(transitionEase);
    engine::tween::Rotate(camTr, targetCamTr.localEulerAngles(), transitionTime).SetEase(transitionEase);
}

}  // namespace CorvanePackages::CameraTransition
