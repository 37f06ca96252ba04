// The named haptics: preset patterns of the haptics library, or continuous haptics of a given amplitude,
// frequency and duration, and the permission period that limits presets to one per period.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/data_asset.h"
#include "platform/sdk/sdk.h"

namespace Managers {

enum class LockedEnum { Locked = 0, Unlocked = 1 };

struct HapticData {
    std::string hapticName;
    engine::HapticPreset hapticType = engine::HapticPreset::None;
    bool isContinuousHaptic = false;
    float continuousHapticAmplitude = 0.5f;
    float continuousHapticFrequency = 0.25f;
    float continuousHapticDuration = 1.0f;
    LockedEnum lockedEnum = LockedEnum::Locked;  // kept with the asset; nothing reads it
};

struct HapticSettings : Corvane::SO::DataAsset {
    float hapticPermissionPeriod = 0.2f;
    std::vector<HapticData> hapticData;
};

// Reads a HapticSettings file; a broken file gives one error naming it and none.
std::shared_ptr<HapticSettings> LoadHapticSettings(const std::string& path);

}  // namespace Managers
