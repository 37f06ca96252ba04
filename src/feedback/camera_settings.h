// How the game scene's cameras are set up: the transition mode (Virtual gives the scene a virtual game
// camera, with a brain on the main camera, for the test panel and shakes) and the shake handler's
// authored values.
#pragma once

#include <memory>
#include <string>

#include "content/data_asset.h"
#include "feedback/cam_transition_handler.h"

namespace CorvanePackages::CameraTransition {

struct ShakeSettings {
    float shakeTime = 0.5f;
    float shakePower = 0.5f;
    float frequencyGain = 3.0f;
    bool shakeEndFadeOut = true;
    float fadeOutTime = 0.15f;
    std::string noisePreset = "6D Shake";
};

struct CameraSettings : Corvane::SO::DataAsset {
    CameraMode cameraMode = CameraMode::Standard;
    ShakeSettings shake;
};

// Reads a CameraSettings file; a broken file gives one error naming it and none.
std::shared_ptr<CameraSettings> LoadCameraSettings(const std::string& path);

}  // namespace CorvanePackages::CameraTransition
