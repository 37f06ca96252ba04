// Desktop stand-ins for services that have nothing to drive on a computer: each call becomes an info
// line in the log. (The desktop front end may install its own console window instead.)
#pragma once

#include "platform/sdk/sdk.h"

namespace engine {

// There is no vibration motor on the desktop; the log shows what a phone would have played.
class LogHaptics : public IHaptics {
  public:
    void PlayPreset(HapticPreset preset) override;
    void PlayConstant(float amplitude, float frequency, float duration) override;
    void Stop() override;
};

class LogDebugConsole : public IDebugConsole {
  public:
    // Only the first call says so in the log; the console stays initialised.
    void Initialize() override;
    bool initialized() const override { return initialized_; }

  private:
    bool initialized_ = false;
};

}  // namespace engine
