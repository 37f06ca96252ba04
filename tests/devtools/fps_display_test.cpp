// The frame-time display: its text, the smoothing over real time and what it draws.
#include <gtest/gtest.h>

#include "devtools/fps_display.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using Corvane::DevTools::FPSDisplay;

namespace {

TEST(FPSDisplayText, MillisecondsWithOneDecimalAndAWholeRate) {
    const std::pair<float, const char*> cases[] = {
        {1.0f / 60, "16.7 ms (60 fps)"}, {0.1f, "100.0 ms (10 fps)"}, {1.0f / 30, "33.3 ms (30 fps)"},
        {0.25f, "250.0 ms (4 fps)"},     {0.0f, "0.0 ms (0 fps)"},
    };
    for (auto [dt, text] : cases) EXPECT_EQ(FPSDisplay::FormatText(dt), text) << dt;
}

// A front end whose developer window is closed: only the screen itself is drawn on.
class CapturingGui : public engine::Gui {
  public:
    void ScreenLabel(engine::GuiRect rect, const std::string& text, int fontSize, engine::Rgba color,
                     engine::TextAnchor alignment) override {
        ++drawn;
        lastRect = rect;
        lastText = text;
        lastFont = fontSize;
        lastColor = color;
        lastAlignment = alignment;
    }
    engine::GuiRect lastRect;
    int drawn = 0;
    std::string lastText;
    int lastFont = 0;
    engine::Rgba lastColor;
    engine::TextAnchor lastAlignment = engine::TextAnchor::MiddleLeft;
};

TEST(FPSDisplayFrames, SmoothsRealFrameTimeAndDrawsAStripAtTheTop) {
    engine::Runtime rt;
    engine::Screen::SetSize(540, 960);
    auto* display = engine::CreateObject("Game")->AddComponent<FPSDisplay>();
    display->displayColor = engine::Rgba(1, 1, 0, 1);
    display->displayPosition = engine::TextAnchor::UpperRight;
    engine::Time::setTimeScale(0.0f);  // real time: the game speed does not matter
    rt.Advance(3.0f);
    EXPECT_NEAR(display->deltaTime, 1.0f / 60, 1e-4f);

    CapturingGui gui;
    rt.SetGui(&gui);
    rt.Step(1.0f / 60);
    rt.SetGui(nullptr);
    EXPECT_EQ(gui.lastText, "16.7 ms (60 fps)");
    EXPECT_EQ(gui.lastFont, 19);  // 960 * 2 / 100 in whole points
    EXPECT_FLOAT_EQ(gui.lastRect.width, 540.0f);
    EXPECT_FLOAT_EQ(gui.lastRect.height, 19.2f);
    EXPECT_EQ(gui.lastColor, engine::Rgba(1, 1, 0, 1));
    EXPECT_EQ(gui.lastAlignment, engine::TextAnchor::UpperRight);

    // Every frame draws the strip, and nothing goes to the log.
    engine::LogCapture log;
    rt.SetGui(&gui);
    rt.Advance(2.0f);
    rt.SetGui(nullptr);
    EXPECT_GE(gui.drawn, 120);
    EXPECT_TRUE(log.lines().empty());

    // Switched off, it draws nothing.
    display->setEnabled(false);
    const int before = gui.drawn;
    rt.SetGui(&gui);
    rt.Advance(0.5f);
    rt.SetGui(nullptr);
    EXPECT_EQ(gui.drawn, before);
}

}  // namespace
