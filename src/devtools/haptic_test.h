// Developer key hook: the main-row digit keys 1, 2 and 3 play the test haptics "Haptic1", "Haptic2"
// and "ContinuousHaptic3".
#pragma once

#include "platform/component.h"

namespace Corvane::DevTools {

class HapticTest : public engine::Behaviour {
  public:
    void Update() override;
};

}  // namespace Corvane::DevTools
