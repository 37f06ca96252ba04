// Keeps a world-space canvas at the main camera's pitch: each frame its rotation is the camera's
// x angle alone.
#pragma once

#include "platform/component.h"

namespace Corvane::DevTools {

class CanvasRotator : public engine::Behaviour {
  public:
    void Update() override;
};

}  // namespace Corvane::DevTools
