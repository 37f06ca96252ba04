// `countermarch level-stats [--assets DIR] [--plays N] [--seed S] [--csv FILE] [--plot FILE.png] [FILE ...]`:
// measures each level (see level_stats.h), several levels at once in worker processes, and prints one
// table line per level in level order; without files, the shipped level list in play order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/shared/command_filter.h"
#include "tools/shared/level_run_options.h"

namespace CLI {
class App;
}

namespace app {

struct LevelStatsArguments : LevelRunArguments {
    int plays = 500;
    uint64_t seed = 1;
    std::string csv;   // empty: no CSV file
    std::string plot;  // empty: no picture
};

// 0 when every level was measured, 1 when one was invalid or not winnable (its line says so; the other
// levels are measured all the same), 2 when there was nothing to measure or a file could not be written.
int RunLevelStats(const LevelStatsArguments& arguments, std::ostream& out, std::ostream& err);

struct LevelStatsCommand {
    std::function<std::optional<int>()> run;  // after parsing: the exit status when it was chosen
};

LevelStatsCommand AddLevelStatsCommand(CLI::App& cli, const CommandFilter& wanted = {});

}  // namespace app
