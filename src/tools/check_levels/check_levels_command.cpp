/*
 * Checks a list of levels in worker processes and prints one result line for each, in level order.
 * RunCheckLevels reads the run's files and known winning orders, builds the shared options and
 * gives each worker its own copy. In the worker, CheckOne runs the search and turns its outcome
 * into a WorkerReport of output text, error text and a failed flag. The parent prints the reports
 * and folds the flags into the exit status.
 */
#include "tools/check_levels/check_levels_command.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/kept_game_assets.h"

#include "tools/shared/worker_pool.h"
#include "tools/sim/sim_options.h"
#include "tools/shared/level_stats_table.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Rounds to one decimal for the report: 2 reads 2.0, and so does 1.98.
std::string GapText(float gap) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(gap));
    return text;
}

// With seekLoss the outcome names keep their places and only the wording turns: Winnable then
// means that a losing order was found, so it passes, and NotWinnable fails the level. The number
// shown is i + 1, so index 0 is level 1.
WorkerReport CheckOne(size_t i, const fs::path& file, const LevelCheckOptions& options,
                      const CheckLevelsArguments& arguments) {
    const LevelCheck check = CheckLevel(file, options);
    WorkerReport r;
    std::ostringstream out;
    out << "level " << (i + 1) << " (" << file.string() << "): ";
    switch (check.outcome) {
        case LevelCheck::Outcome::Winnable:
            out << (arguments.seekLoss ? "losable in " : "winnable in ") << check.taps.size()
                << " taps at gap " << GapText(check.gap) << " s: " << FormatTaps(check.taps) << "\n";
            break;
        case LevelCheck::Outcome::NotWinnable:
            out << (arguments.seekLoss ? "NOT losable" : "NOT winnable") << " (searched " << check.states
                << " states" << (check.walkLongerThanGap ? "; stopped: a walk is longer than the largest gap" : "")
                << ")\n";
            // The spent work is tested first, so a search that used up both limits gives just that
            // message. The casts drop fractions: a budget of 90.5 is told as 90.
            if (check.workSpent) {
                r.err = "level " + std::to_string(i + 1);
                r.err += ": the search stopped at its budget of work (";
                r.err += std::to_string(static_cast<long>(arguments.budgetSeconds));
                r.err += " game seconds of a scene of " + std::to_string(static_cast<long>(kBudgetReferenceObjects));
                r.err += " objects; this level's scene holds " + std::to_string(check.sceneObjects) + ")\n";
            } else if (check.budgetSpent) {
                r.err = "level " + std::to_string(i + 1) + ": the search stopped at its budget of " +
                        std::to_string(static_cast<long>(arguments.budgetSeconds)) + " game seconds\n";
            }
            r.failed = true;
            break;
        case LevelCheck::Outcome::Invalid:
            out << check.error << "\n";
            r.failed = true;
            break;
    }
    r.out = out.str();
    return r;
}

}  // namespace

int RunCheckLevels(const CheckLevelsArguments& arguments, std::ostream& out, std::ostream& err) {
    auto run = ReadLevelRun(arguments, "check-levels", "check", err);
    if (!run) return 2;
    const fs::path& assets = run->assets;
    const std::vector<fs::path>& files = run->files;
    const std::map<std::string, LevelStats>& known = run->known;  // winning orders found before

    LevelCheckOptions options;
    options.assetsDir = assets;
    options.budgetSeconds = arguments.budgetSeconds;
    options.seekLoss = arguments.seekLoss;
    if (!arguments.screens.empty()) {
        std::string error;
        auto screens = ParseScreenList(arguments.screens, error);
        if (!screens) {
            err << "countermarch check-levels: --screens: " << error << "\n";
            return 2;
        }
        options.screens = std::move(*screens);
    }
    options.branching = arguments.branching;

    // Levels are checked by worker processes, a few at a time; their lines are printed in level order.
    // A worker reads the assets once for all the levels it checks.
    KeptGameAssets keep;
    bool failed = false;
    RunInWorkers(
        files.size(), arguments.jobs,
        [&](size_t i) {
            // Progress is gathered in a string and returned with the report, ahead of the level's
            // own error text, so that lines of levels checked at the same time do not mix.
            std::ostringstream progress;
            LevelCheckOptions mine = options;
            if (arguments.verbose) mine.progress = &progress;
            // The table is looked up by file name without its folder. A level not found there
            // keeps the default options and starts with no known order.
            if (auto it = known.find(files[i].filename().string()); it != known.end()) {
                mine.knownTaps = it->second.fewestTaps;
                mine.knownGap = it->second.gap;
            }
            WorkerReport r = CheckOne(i, files[i], mine, arguments);
            r.err = progress.str() + r.err;
            return r;
        },
        [&](size_t i, const WorkerReport& r) {
            // CheckOne starts its text with the level number whatever the outcome, so an empty
            // text means that no report was made.
            out << (r.out.empty() ? "level " + std::to_string(i + 1) + " (" + files[i].string() +
                                        "): the check stopped unexpectedly\n"
                                  : r.out);
            err << r.err;
            failed = failed || r.failed;
            out.flush();
        });
    return failed ? 1 : 0;
}

}  // namespace app
