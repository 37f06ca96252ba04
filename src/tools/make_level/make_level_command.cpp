/*
 * Puts the make-level subcommand on a command line and carries it out. The option values sit in
 * shared storage held by both the option callback and the returned run function, so they outlast
 * the setup call. After parsing, run turns the size and camera texts into numbers and passes the
 * knobs to RunMakeLevel, which checks them, makes the level and writes it. Messages go to the
 * error stream, so the output stream carries nothing but the level.
 */
#include "tools/make_level/make_level_command.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "tools/shared/command_options.h"

namespace app {

namespace {

// "WxH" into two numbers.
bool ParseSize(const std::string& text, int& w, int& h) {
    char x = 0, rest = 0;
    // The count must be exactly 3: "5x7" fills w, x and h and then ends, "5x7a" also fills rest
    // and gives 4, and "5" gives 1. The signs and sizes of the numbers are not judged here.
    return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X');
}

}  // namespace

int RunMakeLevel(const LevelKnobs& knobs, const std::string& outFile, bool verbose, std::ostream& out,
                 std::ostream& err) {
    if (auto problem = CheckKnobs(knobs)) {
        err << "countermarch make-level: " << *problem << "\n";
        return 2;
    }
    const MadeLevel made = MakeLevel(knobs, verbose ? &err : nullptr);
    if (!made.ok) {
        err << "countermarch make-level: seed " << knobs.seed << ": " << made.error << "\n";
        return 1;
    }
    if (outFile.empty()) {
        out << made.json;
    } else {
        std::ofstream file(outFile);
        file << made.json;
        // Closing writes out what is still buffered, so the test below also catches a write that
        // fails late, as on a full disk. A file that did not open has left the stream failed
        // already.
        file.close();
        if (!file) {
            err << "countermarch make-level: --out: cannot write " << outFile << "\n";
            return 2;
        }
    }
    char share[32];
    // Rounded to a whole percentage: a share of 0.496 prints as 50%.
    std::snprintf(share, sizeof share, "%.0f%%", 100.0 * made.winShare);
    err << "seed " << knobs.seed << ": enemy health " << made.enemyHealth << ", " << share
        << " of random plays win, winnable in " << made.taps << " taps at gap " << made.gap << " s\n";
    return 0;
}

MakeLevelCommand AddMakeLevelCommand(CLI::App& cli, const CommandFilter& wanted) {
    auto knobs = std::make_shared<LevelKnobs>();
    // Run parses this text even when --size is not given, so this default, and not the one in
    // LevelKnobs, sets the board's size. The same goes for the enemy grid and the camera offset
    // below.
    auto size = std::make_shared<std::string>("5x5");
    auto enemies = std::make_shared<std::string>("1x1");
    auto assets = std::make_shared<std::string>();
    auto outFile = std::make_shared<std::string>();
    auto verbose = std::make_shared<bool>(false);
    auto camera = std::make_shared<std::string>("0,0,0");
    CLI::App* make = AddCommandWithOptions(
        cli, "make-level", "make a candidate level from a seed, proven winnable",
        [knobs, size, enemies, assets, outFile, verbose, camera](CLI::App& command) {
            command.add_option("--seed", knobs->seed, "the level's seed (default 1)");
            command.add_option("--size", *size, "board cells across and lines, WxH (default 5x5)");
            command.add_option("--colours", knobs->colours, "soldier colours, 1 to 6 (default 3)");
            command.add_option("--fill", knobs->fill,
                               "share of the open cells holding a soldier (default 0.75)");
            command.add_option("--hidden", knobs->hiddenShare,
                               "share of soldiers under the mystery cover (default 0)");
            command.add_option("--spawners", knobs->spawners, "soldier spawners (default 0)");
            command.add_option("--blocked", knobs->blocked, "blocked cells (default 0)");
            command.add_option("--enemies", *enemies, "enemy grid, WxH (default 1x1)");
            command.add_option("--operators", knobs->operators,
                               "operators the soldiers carry, of \"+-x/\" (default +x)");
            command.add_option("--target-win-share", knobs->targetWinShare,
                               "share of random plays that should win, 0 to 1 (default 0.5)");
            command.add_option("--plays", knobs->plays, "random plays per tuning step (default 60)");
            command.add_option("--assets", *assets, "assets folder (default: the shipped assets)");
            command.add_option("--camera-offset", *camera, "the level's cameraOffset, X,Y,Z (default 0,0,0)");
            command.add_option("--out", *outFile, "write the level here (default: standard output)");
            command.add_flag("--verbose", *verbose, "report each tuning step on standard error");
        },
        wanted);
    MakeLevelCommand command;
    command.run = [make, knobs, size, enemies, assets, outFile, verbose, camera]() -> std::optional<int> {
        // The pointer is null when the filter left the command out, and a CLI::App tests false
        // until the parser has met its name. In both cases this command was not chosen, and the
        // empty answer tells the caller so.
        if (!make || !*make) return std::nullopt;
        if (!ParseSize(*size, knobs->width, knobs->height)) {
            std::cerr << "countermarch make-level: --size: \"" << *size << "\" is not WxH\n";
            return 2;
        }
        if (!ParseSize(*enemies, knobs->enemyWidth, knobs->enemyHeight)) {
            std::cerr << "countermarch make-level: --enemies: \"" << *enemies << "\" is not WxH\n";
            return 2;
        }
        char rest = 0;
        auto& c = knobs->cameraOffset;
        // Three numbers and nothing after them: "0,1.5,0" gives 3, "0,1.5" gives 2 and "0,1.5,0m"
        // gives 4. %f also reads "nan" and "inf", which is why each part is tested for being
        // finite.
        if (std::sscanf(camera->c_str(), "%f,%f,%f%c", &c[0], &c[1], &c[2], &rest) != 3 ||
            !std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) {
            std::cerr << "countermarch make-level: --camera-offset: \"" << *camera << "\" is not X,Y,Z\n";
            return 2;
        }
        if (!assets->empty()) knobs->assetsDir = *assets;
        return RunMakeLevel(*knobs, *outFile, *verbose, std::cout, std::cerr);
    };
    return command;
}

}  // namespace app
