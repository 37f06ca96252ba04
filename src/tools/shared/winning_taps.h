// Proves a level winnable by playing it: a depth-first search over tap orders in the headless game
// itself, every tap a tap gap after the one before, as `countermarch sim --tap-gap G --taps ...` plays
// them. The gap is the shortest (from 1 s up, in half seconds) at which every tapped soldier has come to
// rest in the bar before the next tap. Each tap is tried in a forked copy of the process that holds the
// board before it, so no order is ever replayed from the start; boards seen before (tiles, bar, enemies,
// attackers, colour counts) are not searched again, and the search stops when its budget of simulated
// game time is spent. A win it finds is replayed once more on a fresh game, exactly as the command line
// would play it, before it counts.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/math.h"
#include "tools/shared/tile_reach.h"

namespace app {

struct LevelCheckOptions {
    std::filesystem::path assetsDir;  // empty: the shipped assets
    double budgetSeconds = 3000.0;    // simulated game seconds per level, over every gap tried
    float firstGap = 1.0f;
    float maxGap = 5.0f;
    // Searches for a losing order instead: a level "can be lost" when the search finds one.
    bool seekLoss = false;
    std::ostream* progress = nullptr;  // one line per gap tried, for level designers
    // The screens every soldier must take a click on before the search starts.
    std::vector<ScreenSize> screens = kPhoneScreens;
};

struct LevelCheck {
    enum class Outcome { Winnable, NotWinnable, Invalid };
    Outcome outcome = Outcome::NotWinnable;
    std::vector<engine::Int2> taps;  // the winning (or, seeking a loss, losing) order
    float gap = 0.0f;
    int states = 0;               // distinct boards searched, over every gap tried
    double simulatedSeconds = 0;  // game seconds the search simulated
    bool budgetSpent = false;     // the search stopped at its budget, not by running out of orders
    std::string error;            // Invalid: the loader's line naming the file, the JSON path, the problem
};

LevelCheck CheckLevel(const std::filesystem::path& levelFile, const LevelCheckOptions& options);

}  // namespace app
