// What one headless run of the game is asked to do: which assets, levels and save file, the taps and
// their spacing, what happens after a level ends, and how long the run may last. Filled from the
// `countermarch sim` command line; the demo, the level checker and the benchmarks fill it in code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "tools/sim/sim_abilities.h"
#include "tools/sim/sim_buttons.h"

namespace app {

// After a level ended: leave it, press the win panel's next-level button, or the retry button.
enum class SimThen { None, Next, Retry };

// The longest run a command line may ask for (one day of game time) and the longest gap between taps.
inline constexpr double kMostRunSeconds = 86400.0;
inline constexpr double kMostTapGapSeconds = 3600.0;

// A headless screen size; "WxH" on the command line, both sides from 64 to 16384 pixels.
struct ScreenSize {
    int width = 540;
    int height = 960;
};
std::optional<ScreenSize> ParseScreenSize(const std::string& text);

struct SimOptions {
    std::filesystem::path assetsDir;                       // empty: the shipped assets
    std::optional<std::filesystem::path> levelFile;        // the only entry of the level list (loop from 1)
    std::optional<std::filesystem::path> levelConfigFile;  // replaces the level list
    std::optional<std::string> savePath;                   // none: a fresh save in memory, gone afterwards
    std::optional<std::string> remoteConfigPath;
    std::vector<engine::Int2> taps;
    // Taps by board ("X,Y ... | X,Y ..." on the command line): the n-th list is played on the n-th board
    // built. When set, it replaces `taps`.
    std::vector<std::vector<engine::Int2>> boardTaps;
    std::vector<AbilityPress> abilityPresses;  // ability buttons pressed at game seconds (--ability)
    std::vector<ButtonPress> buttonPresses;    // interface buttons pressed at game seconds (--press)
    float tapGap = 2.0f;                       // game seconds between two taps
    std::vector<float> boardGaps;              // the gap on the n-th board built (tapGap past its end)
    float firstTapDelay = 0.5f;                // game seconds from the board being built to the first tap
    SimThen then = SimThen::None;
    // Level ends that are followed by `then` before the run ends; the command line's --then gives one.
    int continuations = 1;
    float maxSeconds = 120.0f;  // game seconds for the whole run
    float endDelay = 1.5f;      // the run ends this long after the last level ended
    uint32_t seed = 0;
    ScreenSize screen;  // the headless screen the run plays on (540 x 960 by default)
    // true: the real save file and analytics file (the command line); false: an in-memory store and
    // recording back ends, for searches that run thousands of games.
    bool realServices = true;
};

// "X,Y X,Y ...": pairs separated by white space. None, with the reason in `error`, when a pair is
// malformed or a coordinate is negative.
std::optional<std::vector<engine::Int2>> ParseTaps(const std::string& text, std::string& error);
// "X,Y ... | X,Y ...": one list per board, split at each "|".
std::optional<std::vector<std::vector<engine::Int2>>> ParseBoardTaps(const std::string& text,
                                                                     std::string& error);
std::string FormatTaps(const std::vector<engine::Int2>& taps);

std::optional<SimThen> ParseSimThen(const std::string& text);

}  // namespace app
