// A menu decoration that turns about its own z axis, 20 degrees a second of game time, clockwise.
#pragma once

#include "platform/component.h"

namespace Corvane::DevTools {

class RotatingMenuAsset : public engine::Behaviour {
  public:
    static constexpr float kDegreesPerSecond = 20.0f;
    void Update() override;
};

}  // namespace Corvane::DevTools
