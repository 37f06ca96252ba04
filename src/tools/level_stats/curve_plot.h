// The difficulty curve as a picture: the share of random plays that win (top panel, 0 to 100 %) and the
// fewest taps that win (bottom panel) against level number, one point per measured level.
#pragma once

#include <string>
#include <vector>

#include "frontend/common/png.h"
#include "tools/shared/level_stats_table.h"

namespace app {

frontend::RgbaImage DrawCurve(const std::vector<StatsRow>& rows);

}  // namespace app
