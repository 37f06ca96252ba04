// Switches the view to a camera named by id: in Standard mode the real camera is tweened to the pose of
// a marker camera, in Virtual mode the virtual-camera brain blends to a virtual camera. A new transition
// replaces a running one.
#pragma once

#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/ref.h"
#include "platform/tween/ease.h"
#include "platform/vcam.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace CorvanePackages::CameraTransition {

enum class CameraMode { Standard = 0, Virtual = 1 };

struct StandardCamInfo {
    std::string camId;
    engine::Ref<engine::Camera> standardCamera;  // a pose marker, never activated
};

struct VirtualCamInfo {
    std::string camId;
    engine::Ref<engine::VirtualCamera> virtualCamera;
};

class CamTransitionHandler : public Corvane::Core::Singleton<CamTransitionHandler> {
  public:
    static constexpr std::string_view kTypeName = "CorvanePackages.CameraTransition.CamTransitionHandler";

    CameraMode cameraMode = CameraMode::Standard;
    engine::Ref<engine::Camera> standardMainCamera;
    std::vector<StandardCamInfo> allStandardCameras;
    engine::Ref<engine::VirtualCamera> defaultVirtualCam;
    engine::Ref<engine::VirtualCamera> currentVirtualCam;
    engine::Ref<engine::CameraBrain> cameraBrain;
    std::vector<VirtualCamInfo> allVirtualCameras;

    void Awake() override;

    void CamTransitionVirtual(const std::string& targetTransitionCameraId, float transitionTime,
                              engine::BlendStyle ease);
    void CamTransitionStandard(const std::string& targetTransitionCameraId, float transitionTime,
                               engine::Ease ease);
    // The last entry with that id, or none.
    engine::VirtualCamera* GetVirtualCameraById(const std::string& camId) const;

  private:
    engine::Camera* GetStandardCameraById(const std::string& camId) const;
    void SetMainCamera();
    void SetVirtualCamsDisable();
    void CamTransition(engine::VirtualCamera& targetCam, float transitionTime,
                       engine::BlendStyle transitionEase);
    void CamTransition(engine::Transform& targetCamTr, float transitionTime, engine::Ease transitionEase);
};

}  // namespace CorvanePackages::CameraTransition
