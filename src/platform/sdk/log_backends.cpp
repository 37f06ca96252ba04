/*
 * Carries out haptic and debug console calls by writing info lines to the log, with no device
 * behind them.
 */
#include "platform/sdk/log_backends.h"

#include <string>

#include "platform/number_chars.h"
#include "platform/log.h"

namespace engine {
namespace {

std::string Number(float v) {
    char buf[32];
    auto res = ToChars(buf, buf + sizeof buf, v);
    // The text ends at res.ptr and is not taken to be null-terminated, so the string is built from
    // the two pointers.
    return std::string(buf, res.ptr);
}

}  // namespace

void LogHaptics::PlayPreset(HapticPreset preset) {
    Log::Info(std::string("Haptic preset ") + HapticPresetName(preset));
}

void LogHaptics::PlayConstant(float amplitude, float frequency, float duration) {
    Log::Info("Haptic constant: amplitude " + Number(amplitude) + ", frequency " + Number(frequency) +
              ", duration " + Number(duration) + " s");
}

void LogHaptics::Stop() { Log::Info("Haptic stop"); }

void LogDebugConsole::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::Info("Debug console initialised; log lines appear in the terminal");
}

}  // namespace engine
