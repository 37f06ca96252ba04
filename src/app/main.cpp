// The countermarch executable: the desktop window by default, headless subcommands for tools.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/save_tool.h"
#include "platform/log.h"

int main(int argc, char** argv) {
    CLI::App cli{"Countermarch: a puzzle-and-battle game"};
    cli.require_subcommand(0, 1);
    std::optional<std::string> savePath;
    cli.add_option("--save", savePath, "save file to use instead of the player's own");

    auto* save = cli.add_subcommand("save", "read and edit the save store");
    std::vector<std::string> saveArgs;
    save->add_option("args", saveArgs, "list | get KEY | set KEY bool|int|float VALUE | erase-all")->required();
    save->add_option("--save", savePath, "save file");
    save->allow_extras(false);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (*save) return app::RunSaveTool(savePath, saveArgs, std::cout, std::cerr);

    std::cerr << "countermarch: the game is not playable yet; try `countermarch save list`\n";
    return 2;
}
