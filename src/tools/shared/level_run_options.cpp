/*
 * Gives several commands one set of options and one reading of them. AddLevelRunOptions binds the
 * options and returns a function to call after parsing, which moves the folder and proofs texts
 * into the arguments. ReadLevelRun then turns the arguments into an assets folder, a file list and
 * known proofs, or into one error line.
 */
#include "tools/shared/level_run_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

#include "app/paths.h"
#include "platform/processors.h"
#include "tools/shared/level_list.h"
#include "tools/shared/level_stats_table.h"
#include "tools/shared/seconds_option.h"
#include "tools/shared/worker_pool.h"

namespace app {

namespace fs = std::filesystem;

std::function<void()> AddLevelRunOptions(CLI::App& command, LevelRunArguments& arguments,
                                         const LevelRunHelp& help) {
    struct Text {
        std::string assets, proofs;
    };
    // CLI11 writes into this text while parsing, after this call has returned, so the returned
    // function shares ownership of it. The arguments are held by reference only and must live as
    // long as the command.
    auto text = std::make_shared<Text>();
    command.add_option("--assets", text->assets, "assets folder (default: the shipped assets)");
    command.add_option("files", arguments.files, "level files (default: the shipped level list, in play order)");
    command.add_option("--budget", arguments.budgetSeconds, help.budget)->check(SecondsUpTo(1e7));
    command.add_option("--proofs", text->proofs, help.proofs);
    // The cap keeps the default inside the range that the check below accepts.
    arguments.jobs = std::min<size_t>(engine::UsableProcessors(), kMostWorkers);
    command
        .add_option("--jobs,-j", arguments.jobs,
                    std::string(help.jobs) + " (default: one per processor this process may use)")
        ->check(CLI::Range(size_t{1}, kMostWorkers));
    return [text, &arguments] {
        // An empty text leaves the folder that the caller had set.
        if (!text->assets.empty()) arguments.assetsDir = text->assets;
        if (!text->proofs.empty()) arguments.proofs = text->proofs;
    };
}

std::optional<LevelRun> ReadLevelRun(const LevelRunArguments& arguments, const std::string& command,
                                     const std::string& verb, std::ostream& err) {
    LevelRun run;
    run.assets = arguments.assetsDir;
    if (run.assets.empty())
        if (auto shipped = FindAssetsDir(nullptr)) run.assets = *shipped;
    if (arguments.files.empty()) {
        std::string error;
        // The list comes from the folder chosen above, so --assets changes which levels are run as
        // well as what they are played with.
        run.files = ListedLevels(run.assets / "config" / "level_config.json", error);
        // The error is tested and not the list, since a readable list without entries gets the "no
        // levels" message below.
        if (!error.empty()) {
            err << "countermarch " << command << ": " << error << "\n";
            return std::nullopt;
        }
    } else {
        for (const auto& f : arguments.files) run.files.emplace_back(f);
    }
    if (run.files.empty()) {
        err << "countermarch " << command << ": no levels to " << verb << "\n";
        return std::nullopt;
    }
    if (!arguments.proofs.empty()) {
        std::string error;
        auto proofs = ReadProofs(arguments.proofs, error);
        if (!proofs) {
            err << "countermarch " << command << ": --proofs: " << error << "\n";
            return std::nullopt;
        }
        run.known = std::move(*proofs);
    }
    return run;
}

}  // namespace app
