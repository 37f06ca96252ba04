// Shakes a virtual camera through its noise component for a while, optionally fading the amplitude out
// at the end. The shake runs in game time: at time scale 0 it stands still.
#pragma once

#include "core/singleton.h"
#include "platform/ref.h"
#include "platform/vcam.h"

namespace CorvanePackages::CameraTransition {

class VirtualCamShakeHandler : public Corvane::Core::Singleton<VirtualCamShakeHandler> {
  public:
    static constexpr std::string_view kTypeName = "CorvanePackages.CameraTransition.VirtualCamShakeHandler";

    engine::Ref<engine::VirtualCamera> testCam;
    float shakeTime = 0.5f;
    float shakePower = 0.5f;
    float frequencyGain = 3.0f;
    bool shakeEndFadeOut = true;
    float fadeOutTime = 0.15f;
    engine::NoiseProfile noisePreset = engine::NoiseProfile::SixDShake();

    // The values become the handler's current ones.
    void ShakeVirtualCamera(engine::VirtualCamera* shakeCam, float shakePowerParam, float shakeTimeParam,
                            float frequencyGainParam, bool shakeEndWithFadeOut, float shakeFadeOutTime);
    void ShakeVirtualCamera(engine::VirtualCamera* shakeCam);
    void ShakeWithInspectorValues();

    void Update() override;

    float timeLeft() const { return shakeTimer; }
    float fadeElapsed() const { return fadeInterpolator; }
    engine::NoiseSettings* noise() const { return noiseComponent.get(); }

  private:
    float shakeTimer = 0.0f;
    float fadeInterpolator = 0.0f;
    engine::Ref<engine::VirtualCamera> virtualCam;
    engine::Ref<engine::NoiseSettings> noiseComponent;
};

}  // namespace CorvanePackages::CameraTransition
