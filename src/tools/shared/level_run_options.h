// The options check-levels and level-stats both take, and their one reading: the assets folder, the
// level files (the assets' level list when none is named), the checker's budget, a level-stats CSV of
// proofs and the number of workers; the same names, checks and messages in both commands.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/shared/level_stats.h"

namespace CLI {
class App;
}

namespace app {

struct LevelRunArguments {
    std::filesystem::path assetsDir;  // empty: the shipped assets
    std::vector<std::string> files;   // empty: every level of the assets' level list
    double budgetSeconds = 3000.0;    // game seconds the checker may simulate per level
    size_t jobs = 1;                  // levels at once, each in a worker process
    // A level-stats CSV written before: its winning orders stand for the levels it names (by file name).
    std::filesystem::path proofs;
};

// What each command says of itself in the options' help.
struct LevelRunHelp {
    const char* budget;  // "game seconds the search may simulate per level"
    const char* proofs;  // what the command does with a proofs file
    const char* jobs;    // "levels checked at once"
};

// Adds --assets, the level files, --budget, --proofs and --jobs,-j to `command`. The folder and file
// options are taken as text and written into `arguments` by the returned function, which the command
// calls after parsing; the default job count is one per processor this process may use.
std::function<void()> AddLevelRunOptions(CLI::App& command, LevelRunArguments& arguments,
                                         const LevelRunHelp& help);

struct LevelRun {
    std::filesystem::path assets;                // the folder the levels are played with
    std::vector<std::filesystem::path> files;    // in the order given, or the level list's play order
    std::map<std::string, LevelStats> known;     // the proofs file's rows, by level file name
};

// The levels, their assets and the proofs, or none after one line on `err`, "countermarch COMMAND: ..."
// (a level list that cannot be read, no levels at all: "no levels to VERB", a proofs file that is not a
// level-stats CSV); the command then exits with status 2.
std::optional<LevelRun> ReadLevelRun(const LevelRunArguments& arguments, const std::string& command,
                                     const std::string& verb, std::ostream& err);

}  // namespace app
