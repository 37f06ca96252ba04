// One line of the trace: a JSON object whose first members are "t" (game seconds since the run
// started, unscaled, three decimals) and "event", followed by the event's own members in the order
// they were added.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/math.h"
#include "platform/screen.h"

namespace app {

using TraceEvent = nlohmann::ordered_json;
// Receives every event of a run, in order.
using TraceSink = std::function<void(const TraceEvent&)>;

// Rounded to three decimals, so that the trace reads as the game's own numbers and not as float noise.
inline double TraceRound(double v) {
    return static_cast<double>(static_cast<long long>(v * 1000.0 + (v < 0 ? -0.5 : 0.5))) / 1000.0;
}

// A screen point as the trace gives it: [x, y] in pixels from the top-left of the screen, the way clicks
// and touches are counted (the engine counts y from the bottom).
inline TraceEvent TopLeftScreenPoint(engine::Vec2 screen) {
    return TraceEvent::array(
        {TraceRound(screen.x), TraceRound(static_cast<float>(engine::Screen::height()) - screen.y)});
}

}  // namespace app
