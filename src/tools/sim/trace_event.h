// One line of the trace: a JSON object whose first members are "t" (game seconds since the run
// started, unscaled, three decimals) and "event", followed by the event's own members in the order
// they were added.
#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math.h"
#include "platform/screen.h"
#include "tools/sim/trace_writer.h"

namespace app {

// A trace line read back as a document, for those who look into its members.
using TraceEvent = nlohmann::ordered_json;

// A line as the recorder hands it over: its text and its event's name. Both are only valid during the
// call that receives them.
struct TraceLine {
    std::string_view text;  // the object, without the newline (which follows it in memory)
    std::string_view event;

    // The text with its newline, as a file of lines holds it.
    std::string_view row() const { return {text.data(), text.size() + 1}; }

    TraceEvent Parse() const { return TraceEvent::parse(text); }
};
// Receives every line of a run, in order.
using TraceSink = std::function<void(const TraceLine&)>;

// Rounded to three decimals, so that the trace reads as the game's own numbers and not as float noise.
inline double TraceRound(double v) {
    return static_cast<double>(static_cast<long long>(v * 1000.0 + (v < 0 ? -0.5 : 0.5))) / 1000.0;
}

// A screen point as the trace gives it: [x, y] in pixels from the top-left of the screen, the way clicks
// and touches are counted (the engine counts y from the bottom).
inline TracePoint TopLeftScreenPoint(engine::Vec2 screen) {
    return {TraceRound(screen.x), TraceRound(static_cast<float>(engine::Screen::height()) - screen.y)};
}

}  // namespace app
