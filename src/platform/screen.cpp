/*
 * Keeps one process-wide size and orientation in a function-local static, built on first use,
 * which the Screen calls share.
 */
#include "platform/screen.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 540;
    int height = 960;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};
ScreenState& State() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
void Screen::SetSize(int w, int h) {
    // Zero or negative sizes become 1, so SetSize(0, 720) stores 1 x 720.
    State().width = w > 0 ? w : 1;
    State().height = h > 0 ? h : 1;
}
void Screen::Reset() { State() = ScreenState{}; }
ScreenOrientation Screen::orientation() { return State().orientation; }
void Screen::setOrientation(ScreenOrientation o) { State().orientation = o; }

}  // namespace engine
