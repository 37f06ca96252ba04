// Developer frame-time display: a strip across the top of the screen with the smoothed frame time and
// rate, drawn on the screen through the immediate-mode gui while the component is enabled.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_types.h"

namespace Corvane::DevTools {

class FPSDisplay : public engine::Behaviour {
  public:
    engine::Rgba displayColor = engine::Rgba::White();
    engine::TextAnchor displayPosition = engine::TextAnchor::UpperLeft;
    float deltaTime = 0.0f;  // smoothed, seconds of real time

    void Update() override;
    void OnGUI(engine::Gui& gui) override;

    // "16.7 ms (60 fps)" for a smoothed frame time of 1/60 s.
    static std::string FormatText(float smoothedDeltaTime);
};

}  // namespace Corvane::DevTools
