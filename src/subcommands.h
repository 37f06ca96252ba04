// The headless tools' subcommands of the countermarch executable: `sim` (a scripted run with a trace),
// `demo` (the first levels with a readable account) and `check-levels` (validation and a proof that
// each level can be won). main() adds them and, after parsing, asks whether one of them was chosen.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tools/shared/command_filter.h"
#include "tools/shared/seconds_option.h"
#include "tools/sim/sim_options.h"

namespace app {

struct ToolCommands {
    // After parsing: the exit status of the tool that was chosen, none when the command line chose
    // none of these tools.
    std::function<std::optional<int>()> run;
    // After run(): the tool left its game standing, as nothing of it is kept after the run and its output
    // is complete. The process then ends at once (std::_Exit, once standard output and error are flushed)
    // rather than return from main and tear it down.
    std::shared_ptr<bool> leftStanding = std::make_shared<bool>(false);
};

ToolCommands AddToolCommands(CLI::App& cli, const CommandFilter& wanted = {});

}  // namespace app
