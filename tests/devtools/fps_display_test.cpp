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

class CapturingGui : public engine::Gui {
  public:
    void Label(engine::GuiRect rect, const std::string& text, int fontSize, engine::Rgba color,
               engine::TextAnchor alignment) override {
        lastRect = rect;
        lastText = text;
        lastFont = fontSize;
        lastColor = color;
        lastAlignment = alignment;
    }
    bool visible() const override { return true; }
    engine::GuiRect lastRect;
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

    // Headless, the line goes to the log once a second.
    engine::LogCapture log;
    rt.Advance(2.0f);
    EXPECT_NEAR(log.Count(engine::LogLevel::Info, "ms ("), 2, 1);
}

}  // namespace
