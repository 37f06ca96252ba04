// The countermarch executable. Without a subcommand it plays from the boot scene; until the desktop
// window exists that run is headless: boot, the game scene and the first level, then a summary line.
// Subcommands are the headless tools.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "app/paths.h"
#include "app/save_tool.h"
#include "app/sim_commands.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"

namespace {

// Boots the game headless and reports the level the game scene started with.
int RunHeadlessStart(const std::filesystem::path& assetsDir, const std::optional<std::string>& savePath,
                     const std::optional<std::string>& remoteConfig) {
    app::GameHostOptions options;
    options.assetsDir = assetsDir;
    options.savePath = savePath;
    options.remoteConfigPath = remoteConfig;
    app::GameHost host(options);
    host.Start();
    auto* container = &host.container();
    bool started = host.RunUntil(
        [&] {
            // Looked up afresh at each check: the managers scene binds the GameManager, so this is
            // null while the boot scene runs and the wait goes on.
            auto* game = container->TryResolve<Managers::GameManager>();
            return host.activeSceneIndex() == app::kGameSceneIndex && game &&
                   game->State == Managers::GameState::Playıng;
        },
        10.0f);
    if (!started) {
        std::cerr << "countermarch: the game scene did not start a level\n";
        return 1;
    }
    auto* levels = container->TryResolve<Marlune::Managers::LevelManager>();
    auto level = levels ? levels->GetCurrentGameLevelData() : nullptr;
    // levelCounter counts from 0, so 0 prints as level 1; a printed 0 means no LevelManager was
    // found.
    std::cout << "level " << (levels ? levels->levelCounter + 1 : 0)
              << " started: " << (level ? level->name : std::string("no level asset"));
    if (level) std::cout << " (" << level->BoardWidth() << " x " << level->BoardHeight() << " board)";
    std::cout << "\nsave file: " << host.savePath().string() << "\n"
              << "(no game window yet: this run is headless; `countermarch save list` shows the progress)\n";
    host.Quit();
    return 0;
}

}  // namespace

// Parses the command line, then hands over to the save tool, to one of the headless tools or to
// the headless start, in that order. Returns 2 for a bad command line or when no assets folder is
// found; otherwise the status of whatever ran.
int main(int argc, char** argv) {
    CLI::App cli{"Countermarch: a puzzle-and-battle game"};
    cli.require_subcommand(0, 1);
    // CLI11 writes into these through the references bound below, so they must outlive the parse;
    // one left empty means the option was not given.
    std::optional<std::string> savePath;
    std::optional<std::string> remoteConfig;
    std::optional<std::string> assetsOption;
    cli.add_option("--save", savePath, "save file to use instead of the player's own");
    cli.add_option("--remote-config", remoteConfig,
                   "JSON file of remote option values (else $COUNTERMARCH_REMOTE_CONFIG)");
    cli.add_option("--assets", assetsOption, "assets folder (else $COUNTERMARCH_ASSETS or the shipped one)");

    auto* save = cli.add_subcommand("save", "read and edit the save store");
    std::vector<std::string> saveArgs;
    save->add_option("args", saveArgs, "list | get KEY | set KEY bool|int|float VALUE | erase-all")
        ->required();
    // Bound to the same variable as the top-level option, so --save may stand before or after the
    // word save.
    save->add_option("--save", savePath, "save file");
    save->allow_extras(false);

    // The headless tools (sim, demo, check-levels) add their own subcommands.
    app::ToolCommands tools = app::AddToolCommands(cli);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help as well: exit() prints the text and returns 0, which is kept,
        // while a real error's code becomes 2.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (*save) return app::RunSaveTool(savePath, saveArgs, std::cout, std::cerr);
    // A status that is present ends the program even when it is 0, so the game does not start
    // after a tool.
    if (auto status = tools.run()) return *status;

    std::optional<std::filesystem::path> assetsDir;
    // A given --assets skips the search, environment variable included.
    if (assetsOption)
        assetsDir = *assetsOption;
    else
        assetsDir = app::FindAssetsDir(argc > 0 ? argv[0] : nullptr);
    if (!assetsDir) {
        std::cerr << "countermarch: no assets folder found; pass --assets DIR or set COUNTERMARCH_ASSETS\n";
        return 2;
    }
    return RunHeadlessStart(*assetsDir, savePath, remoteConfig);
}
