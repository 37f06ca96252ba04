/*
 * Adds browser vibration to the logging haptics. Each call goes to LogHaptics first, so it is
 * passed on even when VibratePattern returns early. The browser's call takes times but no
 * strength, so presets differ only in the length and number of their pulses.
 */
#include "frontend/web/web_haptics.h"

#include <emscripten.h>

#include <algorithm>

namespace frontend {
namespace {

// navigator.vibrate takes a pattern of on, off, on... milliseconds; a browser without it does nothing.
EM_JS(void, VibratePattern, (int a, int b, int c), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
    // Before the first completed touch the browser refuses (and complains on the console).
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    var pattern = [a];
    if (b > 0 && c > 0) pattern.push(b, c);
    try { navigator.vibrate(pattern); } catch (e) {}
});

}  // namespace

void WebHaptics::PlayPreset(engine::HapticPreset preset) {
    LogHaptics::PlayPreset(preset);
    using engine::HapticPreset;
    switch (preset) {
        case HapticPreset::Selection: VibratePattern(8, 0, 0); break;
        case HapticPreset::LightImpact:
        case HapticPreset::SoftImpact: VibratePattern(12, 0, 0); break;
        case HapticPreset::MediumImpact:
        case HapticPreset::RigidImpact: VibratePattern(20, 0, 0); break;
        case HapticPreset::HeavyImpact: VibratePattern(35, 0, 0); break;
        // The numbers are pulse, pause, pulse: 20, 60 and 20 last 100 ms in all. Zeros in the last
        // two places leave a single pulse.
        case HapticPreset::Success: VibratePattern(20, 60, 20); break;
        case HapticPreset::Warning: VibratePattern(30, 60, 30); break;
        case HapticPreset::Failure: VibratePattern(45, 60, 45); break;
        case HapticPreset::None: break;
    }
}

void WebHaptics::PlayConstant(float amplitude, float frequency, float duration) {
    LogHaptics::PlayConstant(amplitude, frequency, duration);
    // The negated test also turns away a NaN duration.
    if (amplitude <= 0.0f || !(duration > 0.0f)) return;
    // Seconds become milliseconds, at most 5 seconds: 0.25 gives 250 and 8 gives 5000.
    VibratePattern(static_cast<int>(std::min(duration, 5.0f) * 1000.0f), 0, 0);
}

void WebHaptics::Stop() {
    LogHaptics::Stop();
    // A lone 0 cancels a vibration in progress.
    VibratePattern(0, 0, 0);
}

}  // namespace frontend
