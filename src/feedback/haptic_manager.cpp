/*
 * Looks up haptics by name in the settings asset, hands them to the haptics SDK and throttles the
 * presets. Playing a preset withdraws the permission flag, and Update gives it back after one
 * period. Continuous haptics use their own playing flag, which is cleared only by
 * StopContinuousHaptic, so a running one must be stopped before the next can start.
 */
#include "feedback/haptic_manager.h"

#include "core/keys.h"
#include "core/save_manager.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/sdk/sdk.h"

namespace Managers {

void HapticManager::Awake() {
    // The player's choice from the settings panel; the panel pushes every later toggle itself.
    isHapticOn = Corvane::SaveManager::LoadValue<bool>(Keys::VIBRATION_ENABLED, true);
}

void HapticManager::Start() { hapticDisableCheckTimer = 0.0f; }

void HapticManager::SetVibrationsEnabled(bool enabled) { isHapticOn = enabled; }

void HapticManager::Update() {
    if (!isHapticOn || isHapticsEnabled) return;
    const float period =
        hapticSettings ? hapticSettings->hapticPermissionPeriod : HapticSettings{}.hapticPermissionPeriod;
    // Time is counted only while permission is withdrawn. With a period of 0.2 and frames of 0.07
    // s the sum goes 0.07, 0.14, 0.21, so the third frame allows presets again.
    hapticDisableCheckTimer += engine::Time::deltaTime();
    if (hapticDisableCheckTimer >= period) {
        hapticDisableCheckTimer = 0.0f;
        isHapticsEnabled = true;
    }
}

void HapticManager::Haptic(const std::string& hapticName) {
    if (!hapticSettings) return;
    for (const HapticData& data : hapticSettings->hapticData) {
        if (data.hapticName != hapticName) continue;
        if (data.isContinuousHaptic) {
            ContinuousHaptic(data.continuousHapticAmplitude, data.continuousHapticFrequency,
                             data.continuousHapticDuration);
        } else if (isHapticsEnabled && isHapticOn) {
            engine::Sdk::Haptics().PlayPreset(data.hapticType);
            isHapticsEnabled = false;
        }
        // The first entry with the name ends the search even when the throttle or the switch kept
        // it silent, so a later duplicate is not played in its place.
        return;
    }
}

void HapticManager::ContinuousHaptic(float amplitude, float frequency, float duration) {
    if (isContinuousHapticPlaying) return;
    isContinuousHapticPlaying = true;
    engine::Log::Warning("CONT. HAPTIC STARTED");
    engine::Sdk::Haptics().PlayConstant(amplitude, frequency, duration);
}

void HapticManager::StopContinuousHaptic() {
    if (!isContinuousHapticPlaying) return;
    isContinuousHapticPlaying = false;
    engine::Log::Warning("CONT. HAPTIC STOPPED");
    engine::Sdk::Haptics().Stop();
}

}  // namespace Managers
