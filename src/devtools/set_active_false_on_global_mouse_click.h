// Hides its own scene object in the frame the primary pointer button goes down, anywhere on the screen.
#pragma once

#include "platform/component.h"

namespace Corvane::DevTools {

class SetActiveFalseOnGlobalMouseClick : public engine::Behaviour {
  public:
    void Update() override;
};

}  // namespace Corvane::DevTools
