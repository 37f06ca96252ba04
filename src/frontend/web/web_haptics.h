// Haptics in the page: the browser's vibration call where it has one (phones' Chrome and Firefox;
// not Safari), with each preset as a short pattern. The log line of the desktop's back end stays, so
// a page's trace tells the same haptics as `countermarch sim`.
#pragma once

#include "platform/sdk/log_backends.h"

namespace frontend {

class WebHaptics : public engine::LogHaptics {
  public:
    void PlayPreset(engine::HapticPreset preset) override;
    void PlayConstant(float amplitude, float frequency, float duration) override;
    void Stop() override;
};

}  // namespace frontend
