/*
 * Turns the soak's command line options into a SoakOptions, runs the soak and turns its report
 * into an exit status. AddSoakCommand binds the options to one shared SoakArgs, which the parser
 * fills and the returned run function reads, so run has to be called after parsing. RunSoakCommand
 * settles the assets folder, then the level list, then the winning taps, because the search for
 * taps needs the first two. Status 2 is returned before a level is played, 0 or 1 after the report
 * is printed.
 */
#include "tools/soak/soak_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/paths.h"
#include "content/asset_reader.h"
#include "tools/shared/command_options.h"
#include "tools/shared/level_list.h"
#include "tools/soak/soak_runner.h"
#include "tools/soak/soak_solutions.h"

namespace app {

namespace {

constexpr int kMaxLevels = 1'000'000;

struct SoakArgs {
    int levels = 1000;
    uint32_t seed = 1;
    std::string assets;
    std::string solutions;
    std::string levelConfig;
};

int RunSoakCommand(const SoakArgs& args) {
    SoakOptions options;
    options.levels = args.levels;
    options.seed = args.seed;
    if (!args.assets.empty()) {
        options.assetsDir = args.assets;
    } else if (auto shipped = FindAssetsDir(nullptr)) {
        options.assetsDir = *shipped;
    } else {
        std::cerr << "countermarch soak: no assets folder found; pass --assets DIR\n";
        return 2;
    }
    std::vector<std::filesystem::path> files;
    std::string error;
    if (!args.levelConfig.empty()) {
        options.levelConfigFile = args.levelConfig;
        // The soak itself gets only the path; the list is read here for the tap search below and
        // to report a bad file early.
        files = ListedLevels(args.levelConfig, error);
        if (!error.empty()) {
            std::cerr << "countermarch soak: " << error << "\n";
            return 2;
        }
    }
    if (!args.solutions.empty()) {
        std::string text, reason;
        if (!Corvane::SO::ReadAssetText(args.solutions, text, reason)) {
            std::cerr << "countermarch soak: cannot read the solutions file \"" << args.solutions << "\" ("
                      << reason << ")\n";
            return 2;
        }
        std::istringstream in(text);
        options.solutions = ParseCheckLevelsOutput(in);
    } else {
        // On Linux /proc/self/exe names the running program, so the search is handed this same
        // binary. The list is empty unless --level-config was given.
        options.solutions = FindWinningTaps("/proc/self/exe", options.assetsDir, files, error);
    }
    // Only the tap search can bring an error here: a bad level list has already returned above.
    if (!error.empty()) {
        std::cerr << "countermarch soak: " << error << "\n";
        return 2;
    }
    std::cout << "soak: " << options.levels << " levels, seed " << options.seed << "; winning taps for "
              << options.solutions.size() << " of the listed levels\n"
              << std::flush;
    const SoakReport report = RunSoak(options, std::cout);
    PrintSoakReport(report, std::cout);
    return report.Passed() ? 0 : 1;
}

}  // namespace

SoakCommand AddSoakCommand(CLI::App& cli, const CommandFilter& wanted) {
    // Shared ownership keeps the option targets alive after this function returns: both lambdas
    // hold them.
    auto args = std::make_shared<SoakArgs>();
    CLI::App* soak = AddCommandWithOptions(
        cli, "soak",
        "play many levels back to back headless: results, object and tween counts, memory growth",
        [args](CLI::App& command) {
            command.add_option("--levels", args->levels, "levels to play (default 1000)")
                ->check(CLI::Range(1, kMaxLevels));
            command.add_option("--seed", args->seed,
                               "seed of the random taps and the game's random numbers (default 1)");
            command.add_option("--assets", args->assets, "assets folder (default: the shipped assets)");
            command.add_option("--level-config", args->levelConfig,
                               "replace the level list by this LevelConfig file");
            command.add_option(
                "--solutions", args->solutions,
                "the output of `countermarch check-levels` for these assets, instead of running the checker");
        },
        wanted);
    SoakCommand command;
    // A null pointer and a subcommand absent from the command line both give none: CLI11's App
    // converts to true once it has been parsed.
    command.run = [soak, args]() -> std::optional<int> {
        if (!soak || !*soak) return std::nullopt;
        return RunSoakCommand(*args);
    };
    return command;
}

}  // namespace app
