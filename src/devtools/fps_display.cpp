#include "devtools/fps_display.h"

#include <cmath>
#include <cstdio>

#include "platform/gui.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace Corvane::DevTools {

namespace {

// Rounds half away from zero at `decimals` places, as a tester reading the display expects (0.25 -> 0.3).
std::string Fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    return buffer;
}

}  // namespace

std::string FPSDisplay::FormatText(float smoothedDeltaTime) {
    const double dt = smoothedDeltaTime;
    // Before the first smoothed frame there is no rate to show; 0 reads better than infinity.
    const double fps = dt > 0.0 ? 1.0 / dt : 0.0;
    return Fixed(dt * 1000.0, 1) + " ms (" + Fixed(fps, 0) + " fps)";
}

void FPSDisplay::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::OnGUI(engine::Gui& gui) {
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const int stripHeight = h * 2 / 100;
    const engine::GuiRect rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h) * 2.0f / 100.0f};
    gui.ScreenLabel(rect, FormatText(deltaTime), stripHeight, displayColor, displayPosition);
}

}  // namespace Corvane::DevTools
