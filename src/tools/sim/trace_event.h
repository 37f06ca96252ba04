// One line of the trace: a JSON object whose first members are "t" (game seconds since the run
// started, unscaled, three decimals) and "event", followed by the event's own members in the order
// they were added.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace app {

using TraceEvent = nlohmann::ordered_json;
// Receives every event of a run, in order.
using TraceSink = std::function<void(const TraceEvent&)>;

// Rounded to three decimals, so that the trace reads as the game's own numbers and not as float noise.
inline double TraceRound(double v) {
    return static_cast<double>(static_cast<long long>(v * 1000.0 + (v < 0 ? -0.5 : 0.5))) / 1000.0;
}

}  // namespace app
