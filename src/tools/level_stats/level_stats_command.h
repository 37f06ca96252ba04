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

namespace CLI {
class App;
}

namespace app {

struct LevelStatsArguments {
    std::filesystem::path assetsDir;  // empty: the shipped assets
    std::vector<std::string> files;   // empty: every level of the assets' level list
    int plays = 500;
    uint64_t seed = 1;
    double budgetSeconds = 3000.0;
    std::string csv;   // empty: no CSV file
    std::string plot;  // empty: no picture
    size_t jobs = 1;
    std::filesystem::path proofs;  // a CSV written before: its winning orders are replayed, not searched for
};

// 0 when every level was measured, 1 when one was invalid or not winnable (its line says so; the other
// levels are measured all the same), 2 when there was nothing to measure or a file could not be written.
int RunLevelStats(const LevelStatsArguments& arguments, std::ostream& out, std::ostream& err);

struct LevelStatsCommand {
    std::function<std::optional<int>()> run;  // after parsing: the exit status when it was chosen
};

LevelStatsCommand AddLevelStatsCommand(CLI::App& cli);

}  // namespace app
