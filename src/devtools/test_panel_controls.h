// The controls of the developer test panel as plain values: the panel draws them through the
// immediate-mode gui each frame and tests set them directly, like a tester would.
#pragma once

#include <string>

namespace Corvane::DevTools {

// A slider; its label (the slider's first child in a widget layout) shows the value.
struct TestPanelSlider {
    float value = 0.0f;
    float minValue = -10.0f;
    float maxValue = 10.0f;
    std::string labelText;
};

struct TestPanelInputField {
    std::string text;
};

struct TestPanelText {
    std::string text;
};

}  // namespace Corvane::DevTools
