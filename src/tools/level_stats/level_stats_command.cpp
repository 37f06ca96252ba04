/*
 * Runs the measurement and hooks it into the command line. A level's row travels from its worker
 * as a line of CSV: the first callback writes it with ToCsv, the second reads it back with
 * FromCsv, prints it and keeps it. Once the workers are done, the kept rows feed the CSV file and
 * the picture. AddLevelStatsCommand only registers the options; the work starts when the returned
 * `run` is called after parsing.
 */
#include "tools/level_stats/level_stats_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <iostream>
#include <memory>

#include "platform/log.h"
#include "tools/level_stats/curve_plot.h"
#include "tools/shared/command_options.h"
#include "tools/shared/level_stats_table.h"
#include "tools/shared/worker_pool.h"

namespace app {

namespace fs = std::filesystem;

int RunLevelStats(const LevelStatsArguments& arguments, std::ostream& out, std::ostream& err) {
    auto run = ReadLevelRun(arguments, "level-stats", "measure", err);
    if (!run) return 2;
    const fs::path& assets = run->assets;
    const std::vector<fs::path>& files = run->files;
    std::map<std::string, LevelStats>& known = run->known;

    // The loader's own lines would tear the table; a level's problem is in its line.
    engine::Log::SetStderrEnabled(false);
    LevelStatsOptions options;
    options.assetsDir = assets;
    options.plays = arguments.plays;
    options.seed = arguments.seed;
    options.budgetSeconds = arguments.budgetSeconds;

    std::vector<StatsRow> rows;
    bool failed = false;
    out << FormatTable({});
    RunInWorkers(
        files.size(), arguments.jobs,
        [&](size_t i) {
            StatsRow row;
            row.level = static_cast<int>(i + 1);
            row.file = files[i].lexically_proximate(fs::current_path()).string();
            // Each level's plays have seeds of their own, from its file name, so a level measures the same
            // alone or anywhere in a list.
            LevelStatsOptions mine = options;
            // A hash in the style of FNV-1a over the file name without its folder, so two files of
            // the same name in different folders get the same seed.
            uint64_t name = 1469598103934665603ull;
            for (unsigned char c : files[i].filename().string()) name = (name ^ c) * 1099511628211ull;
            mine.seed = options.seed * 1000003u ^ name;
            if (auto it = known.find(files[i].filename().string()); it != known.end())
                mine.known = &it->second;
            row.stats = MeasureLevel(files[i], mine);
            WorkerReport r;
            r.out = ToCsv(row);
            r.failed = row.stats.outcome != LevelStats::Outcome::Measured;
            return r;
        },
        [&](size_t i, const WorkerReport& r) {
            // A worker that ended without a readable row still gets a line in the table, built
            // from its index; `i` counts from 0 and levels from 1.
            auto row = FromCsv(r.out);
            if (!row) {
                row = StatsRow{};
                row->level = static_cast<int>(i + 1);
                row->file = files[i].lexically_proximate(fs::current_path()).string();
                row->stats.error = "the measurement stopped unexpectedly";
            }
            failed = failed || row->stats.outcome != LevelStats::Outcome::Measured;
            const std::string table = FormatTable({*row});
            // FormatTable puts its heading on this table too, so everything up to the first line
            // break is cut; the heading was printed once before the workers began.
            out << table.substr(table.find('\n') + 1);
            out.flush();
            rows.push_back(*row);
        });

    // A file that cannot be written turns this into 2 below, even when a level failed too.
    int status = failed ? 1 : 0;
    if (!arguments.csv.empty()) {
        std::ofstream csv(arguments.csv);
        csv << kStatsColumns << "\n";
        for (const StatsRow& row : rows) csv << ToCsv(row) << "\n";
        // Closing flushes the buffer, so a disk that fills up at the very end also shows in the
        // test below.
        csv.close();
        if (!csv) {
            err << "countermarch level-stats: --csv: cannot write " << arguments.csv << "\n";
            status = 2;
        }
    }
    if (!arguments.plot.empty() && !frontend::WritePngFile(arguments.plot, DrawCurve(rows))) {
        err << "countermarch level-stats: --plot: cannot write " << arguments.plot << "\n";
        status = 2;
    }
    return status;
}

LevelStatsCommand AddLevelStatsCommand(CLI::App& cli, const CommandFilter& wanted) {
    // The options write into this object when the command line is parsed, after this function has
    // returned; `run` shares the ownership and so keeps it alive.
    auto args = std::make_shared<LevelStatsArguments>();
    // Set while the options are added, and called by `run` after parsing, before the arguments are
    // used.
    auto finish = std::make_shared<std::function<void()>>();
    CLI::App* stats = AddCommandWithOptions(
        cli, "level-stats", "measure how hard each level is, in the headless game",
        [args, finish](CLI::App& command) {
            *finish = AddLevelRunOptions(
                command, *args,
                {"game seconds the checker may simulate per level",
                 "a CSV written before: take its proofs as they stand instead of running the checker",
                 "levels measured at once"});
            command.add_option("--plays", args->plays, "random plays per level (default 500)")
                ->check(CLI::Range(1, 1000000));
            command.add_option("--seed", args->seed, "seed of the random plays (default 1)");
            command.add_option("--csv", args->csv, "also write the table as CSV to this file");
            command.add_option("--plot", args->plot, "draw the difficulty curve into this PNG file");
        },
        wanted);
    LevelStatsCommand command;
    command.run = [stats, args, finish]() -> std::optional<int> {
        // `stats` may be null, and it tests false when the command line did not name this command;
        // either way `run` reports that it was not chosen.
        if (!stats || !*stats) return std::nullopt;
        (*finish)();
        return RunLevelStats(*args, std::cout, std::cerr);
    };
    return command;
}

}  // namespace app
