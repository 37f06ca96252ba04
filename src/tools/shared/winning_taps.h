// Proves a level winnable by playing it: a depth-first search over tap orders in the headless game
// itself, every tap a tap gap after the one before, as `countermarch sim --tap-gap G --taps ...` plays
// them. The gap is the shortest (from 1 s up, in half seconds) at which every tapped soldier has come to
// rest in the bar before the next tap; the gaps go up to 5 s, or as far as the board's longest walk
// needs. The search runs in one process with one game: a board's first tap
// goes on with the game as it stands, and each further tap starts from the board replayed on a fresh
// game. Boards seen before (tiles, bar, enemies, attackers, colour counts) are not searched again, and
// the search stops when its budget of simulated game time is spent. A win it finds counts only when the
// run ends won as the command line would play it: the search's game, a fresh game given the same calls,
// is played on to the end of that run (the forked search replays the order on a fresh game).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/math.h"
#include "tools/shared/tile_reach.h"

namespace app {

// The budget also bounds the work: game seconds weighed by the objects in the scene, so that a level
// whose scene is far heavier than a shipped one (a large enemy grid) stops as soon as the same work is
// done, not after the same game time.
inline constexpr double kBudgetReferenceObjects = 400.0;

struct LevelCheckOptions {
    std::filesystem::path assetsDir;  // empty: the shipped assets
    // Simulated game seconds per level, over every gap tried; and as many seconds of a scene of
    // kBudgetReferenceObjects objects.
    double budgetSeconds = 3000.0;
    float firstGap = 1.0f;
    float maxGap = 5.0f;
    // The gaps go on past maxGap as far as the board's longest walk needs (off: maxGap is the last).
    bool gapsFromWalks = true;
    // Searches for a losing order instead: a level "can be lost" when the search finds one.
    bool seekLoss = false;
    std::ostream* progress = nullptr;  // one line per gap tried, for level designers
    // The screens every soldier must take a click on before the search starts.
    std::vector<ScreenSize> screens = kPhoneScreens;
    // An order found before (the level-stats table keeps one per level): replayed first on a fresh game,
    // as the command line plays it; when it ends as sought, no search is needed.
    std::vector<engine::Int2> knownTaps;
    float knownGap = 0.0f;
    // How the search gets a board back to try another tap on it. Fork (a child process per tap, the
    // board being the parent's copy) finds the same orders; it is kept as the reference that the
    // one-process search is measured against.
    enum class Branching { Replay, Fork };
    Branching branching = Branching::Replay;
};

struct LevelCheck {
    enum class Outcome { Winnable, NotWinnable, Invalid };
    Outcome outcome = Outcome::NotWinnable;
    std::vector<engine::Int2> taps;  // the winning (or, seeking a loss, losing) order
    float gap = 0.0f;
    int states = 0;               // distinct boards searched, over every gap tried
    double simulatedSeconds = 0;  // game seconds the search simulated
    double replayedSeconds = 0;   // game seconds simulated again to bring boards back (not budgeted)
    bool budgetSpent = false;     // the search stopped at its budget, not by running out of orders
    bool replayed = false;        // the known order won; nothing was searched
    bool workSpent = false;       // the budget was spent as work: the scene is heavier than the reference
    long sceneObjects = 0;        // objects in the scene when the search stopped
    // Stopped because a soldier was still on its way at a tap even at the largest gap tried: the gaps
    // go up to `maxGap`, or further when the board's longest walk needs more.
    bool walkLongerThanGap = false;
    float largestGap = 0.0f;
    std::string error;            // Invalid: the loader's line naming the file, the JSON path, the problem
};

LevelCheck CheckLevel(const std::filesystem::path& levelFile, const LevelCheckOptions& options);

}  // namespace app
