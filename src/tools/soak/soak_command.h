// `countermarch soak [--levels N] [--seed S] [--assets DIR]`: plays N levels back to back headless and
// reports what a long session does to the game (see soak_runner.h). main() adds the subcommand and,
// after parsing, asks whether it was chosen.
#pragma once

#include <functional>
#include <optional>

#include "tools/shared/command_filter.h"

namespace CLI {
class App;
}

namespace app {

struct SoakCommand {
    // After parsing: the soak's exit status (0 passed, 1 failed, 2 could not start) when the command line
    // chose it, none otherwise.
    std::function<std::optional<int>()> run;
};

SoakCommand AddSoakCommand(CLI::App& cli, const CommandFilter& wanted = {});

}  // namespace app
