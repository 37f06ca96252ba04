// The loaded assets of sound, visual effects, haptics and cameras: filled by LoadFeedbackAssets
// (compose_feedback.cpp) and read by that subsystem's templates and scene composition. A rejected asset
// is none (the effect list empty) and the managers then play nothing.
#pragma once

#include <memory>
#include <vector>

#include "content/sound_config.h"
#include "feedback/camera_settings.h"
#include "feedback/haptic_settings.h"
#include "feedback/vfx_manager.h"

namespace app {

struct FeedbackAssets {
    // feedback/sound_config.json; the sound manager uses it when the configuration binds no table.
    std::shared_ptr<const Marlune::Config::SoundConfig> soundConfig;
    std::shared_ptr<const Managers::HapticSettings> hapticSettings;
    std::vector<Managers::CorvaneVfx> vfxList;
    std::shared_ptr<const CorvanePackages::CameraTransition::CameraSettings> cameraSettings;
};

}  // namespace app
