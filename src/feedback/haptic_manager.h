// Plays named haptics from the HapticSettings asset. Presets play at most once per permission period
// and only while the master switch `isHapticOn` is set; that switch follows the player's vibration
// setting ("VibrationsEnabled", read when the manager wakes and pushed on every toggle). Continuous
// haptics bypass both and run until StopContinuousHaptic.
#pragma once

#include <memory>
#include <string>

#include "core/singleton.h"
#include "feedback/haptic_settings.h"

namespace Managers {

class HapticManager : public Corvane::Core::Singleton<HapticManager> {
  public:
    static constexpr std::string_view kTypeName = "Managers.HapticManager";

    std::shared_ptr<const HapticSettings> hapticSettings;
    bool isHapticOn = true;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Haptic(const std::string& hapticName);
    void StopContinuousHaptic();

    // The settings panel calls this on every vibration toggle (after saving the choice).
    void SetVibrationsEnabled(bool enabled);

    bool hapticsEnabled() const { return isHapticsEnabled; }
    bool continuousHapticPlaying() const { return isContinuousHapticPlaying; }
    float disableCheckTimer() const { return hapticDisableCheckTimer; }

  private:
    void ContinuousHaptic(float amplitude, float frequency, float duration);

    float hapticDisableCheckTimer = 0.0f;
    bool isHapticsEnabled = true;
    bool isContinuousHapticPlaying = false;
};

}  // namespace Managers
