/*
 * Registers the sim, demo and check-levels subcommands with a CLI11 app and runs the one the
 * command line chose. The parser writes option values into argument objects held by shared
 * pointers, and the returned run function reads those same objects, so it must be called after
 * parsing. For sim, RunSim first turns the raw texts into SimOptions and gives up with a message
 * at the first text it can't use. The other two hand their arguments on to RunDemo and
 * RunCheckLevels.
 */
#include "subcommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/processors.h"
#include "tools/check_levels/check_levels_command.h"
#include "tools/demo/demo_command.h"
#include "tools/shared/command_options.h"
#include "tools/shared/seconds_option.h"
#include "tools/shared/worker_pool.h"
#include "tools/sim/sim_runner.h"

namespace app {

namespace {

// The sim options as typed; RunSim parses the texts later. A default here is what a run gets when
// its option is absent. The help strings in AddToolCommands repeat 2.0, 120, 0 and 540x960, so
// both places have to change together.
struct SimArguments {
    std::string assets;
    std::string level;
    std::string levelConfig;
    std::string save;
    std::string remoteConfig;
    std::string taps;
    std::vector<std::string> abilities;
    std::vector<std::string> presses;
    float tapGap = 2.0f;
    std::string then = "none";
    float maxSeconds = 120.0f;
    uint32_t seed = 0;
    std::string trace = "-";
    bool stats = false;
    std::string screen = "540x960";
};

// Parses in a fixed order, taps, abilities, presses, the follow-up, then the screen, and returns 2
// at the first bad text, before RunSimCommand is reached. Otherwise the status is the one
// RunSimCommand returns; it also gets the address of leftStanding to fill.
int RunSim(const SimArguments& a, bool& leftStanding) {
    SimOptions options;
    // An empty text counts as an option not given: the field of SimOptions then keeps its own
    // default.
    if (!a.assets.empty()) options.assetsDir = a.assets;
    if (!a.level.empty()) options.levelFile = a.level;
    if (!a.levelConfig.empty()) options.levelConfigFile = a.levelConfig;
    if (!a.save.empty()) options.savePath = a.save;
    if (!a.remoteConfig.empty()) options.remoteConfigPath = a.remoteConfig;
    std::string error;
    auto boards = ParseBoardTaps(a.taps, error);
    if (!boards) {
        std::cerr << "countermarch sim: --taps: " << error << "\n";
        return 2;
    }
    // A single list goes to taps and a list split by board to boardTaps, so just one of the two is
    // filled: "1,2 3,4" is one list for the whole run, "1,2 | 3,4" holds one list for each of two
    // boards.
    if (boards->size() == 1)
        options.taps = std::move(boards->front());
    else
        options.boardTaps = std::move(*boards);
    for (const std::string& text : a.abilities) {
        auto press = ParseAbilityPress(text, error);
        if (!press) {
            std::cerr << "countermarch sim: --ability: " << error << "\n";
            return 2;
        }
        options.abilityPresses.push_back(*press);
    }
    for (const std::string& text : a.presses) {
        auto press = ParseButtonPress(text, error);
        if (!press) {
            std::cerr << "countermarch sim: --press: " << error << "\n";
            return 2;
        }
        options.buttonPresses.push_back(*press);
    }
    auto then = ParseSimThen(a.then);
    if (!then) {
        std::cerr << "countermarch sim: --then takes none, next or retry, not \"" << a.then << "\"\n";
        return 2;
    }
    options.then = *then;
    // The gap and the time limit are not tested here, as the parser has already checked typed
    // values with SecondsUpTo.
    options.tapGap = a.tapGap;
    options.maxSeconds = a.maxSeconds;
    options.seed = a.seed;
    if (auto screen = ParseScreenSize(a.screen)) {
        options.screen = *screen;
    } else {
        std::cerr << "countermarch sim: --screen wants WIDTHxHEIGHT (64 to 16384 pixels), not \"" << a.screen
                  << "\"\n";
        return 2;
    }
    return RunSimCommand(options, a.trace, a.stats, std::cout, std::cerr, &leftStanding);
}

}  // namespace

ToolCommands AddToolCommands(CLI::App& cli, const CommandFilter& wanted) {
    // Shared because the parser writes to these fields after this function has returned. The copy
    // of the pointer held by run keeps them alive, so the returned ToolCommands must be kept until
    // parsing is done.
    auto simArgs = std::make_shared<SimArguments>();
    CLI::App* sim = AddCommandWithOptions(
        cli, "sim", "play the real game headless with scripted taps and write a JSON-lines trace",
        [simArgs](CLI::App& command) {
            SimArguments& a = *simArgs;
            command.add_option("--assets", a.assets, "assets folder (default: the shipped assets)");
            auto* level = command.add_option("--level", a.level,
                                             "play this level file as the only level (loop from 1)");
            auto* levelConfig = command.add_option("--level-config", a.levelConfig,
                                                   "replace the level list by this LevelConfig file");
            // CLI11 applies the exclusion both ways: giving the two options together is a parse
            // error, whichever comes first.
            level->excludes(levelConfig);
            command.add_option("--save", a.save,
                               "save file to use (default: a fresh one kept in memory for the run)");
            command.add_option("--remote-config", a.remoteConfig, "JSON file of remote option values");
            command.add_option(
                "--taps", a.taps,
                "\"X,Y X,Y ...\": clicks on tiles, the first 0.5 s after the board is built; taps left "
                "when a level ends go on to the next board, unless \"|\" splits the list by board");
            command.add_option(
                "--ability", a.abilities,
                "ID@SECONDS (repeatable): press the button of ability ID (Retake, AddCollectTile, "
                "InstantAdd or 0..2) at that game time");
            command.add_option(
                "--press", a.presses,
                "BUTTON@SECONDS (repeatable): press an interface button at that game time: next, retry, "
                "settings, settings-close, restart, sound, vibration or continue");
            command.add_option("--tap-gap", a.tapGap, "game seconds between two taps (default 2.0)")
                ->check(SecondsUpTo(kMostTapGapSeconds));
            command.add_option(
                "--then", a.then,
                "1.5 s after the level ends: none (the run ends), next (press the next-level button) or "
                "retry (press retry), and the run goes on until the following level ends too");
            command.add_option("--max-seconds", a.maxSeconds, "game seconds the run may last (default 120)")
                ->check(SecondsUpTo(kMostRunSeconds));
            command.add_option("--seed", a.seed, "seed of the game's random numbers (default 0)");
            command.add_option(
                "--trace", a.trace,
                "where the trace goes: a file, or - for standard output (default); the screen points "
                "of its tap and tiles events are [x, y] in pixels from the top-left of the screen, as "
                "clicks and touches are counted");
            command.add_option("--screen", a.screen,
                               "the screen size WIDTHxHEIGHT the run plays at (default 540x960)");
            command.add_flag("--stats", a.stats, "print game seconds against wall seconds on standard error");
        },
        wanted);

    auto checkArgs = std::make_shared<CheckLevelsArguments>();
    // Holds the function that AddLevelRunOptions returns. It is filled inside the options callback
    // and called by run before the arguments are read; the pointer lets both lambdas reach the
    // same function object.
    auto checkFinish = std::make_shared<std::function<void()>>();
    CLI::App* check = AddCommandWithOptions(
        cli, "check-levels", "validate levels and prove each one winnable in the headless game",
        [checkArgs, checkFinish](CLI::App& command) {
            *checkFinish =
                AddLevelRunOptions(command, *checkArgs,
                                   {"game seconds the search may simulate per level",
                                    "a level-stats CSV: replay the winning orders it holds before searching",
                                    "levels checked at once"});
            command.add_flag("--seek-loss", checkArgs->seekLoss, "prove each level can be lost instead");
            command.add_flag("--verbose", checkArgs->verbose, "report each search on standard error");
            // When the option is absent the field stays empty, and RunCheckLevels then leaves the
            // screens of LevelCheckOptions at their default.
            command.add_option(
                "--screens", checkArgs->screens,
                "W1xH1,W2xH2,...: the screens on which every soldier must take a click (default "
                "540x960,390x844,480x1040,1080x2400,768x1024,960x540)");
        },
        wanted);

    auto demoAssets = std::make_shared<std::string>();
    CLI::App* demo = AddCommandWithOptions(
        cli, "demo", "play the first levels headless and tell what happens", [demoAssets](CLI::App& command) {
            command.add_option("--assets", *demoAssets, "assets folder (default: the shipped assets)");
        },
        wanted);

    ToolCommands tools;
    // Captures the shared flag and not tools itself, so what a sim run writes reaches the same
    // bool that the caller reads through the returned leftStanding.
    tools.run = [sim, simArgs, check, checkArgs, checkFinish, demo, demoAssets,
                 leftStanding = tools.leftStanding]() -> std::optional<int> {
        // The pointer is tested for null first; the App itself converts to true only when its
        // subcommand was on the command line.
        if (sim && *sim) return RunSim(*simArgs, *leftStanding);
        if (demo && *demo) {
            DemoArguments arguments;
            if (!demoAssets->empty()) arguments.assetsDir = *demoAssets;
            return RunDemo(arguments, std::cout, std::cerr);
        }
        if (check && *check) {
            (*checkFinish)();
            return RunCheckLevels(*checkArgs, std::cout, std::cerr);
        }
        return std::nullopt;
    };
    return tools;
}

}  // namespace app
