// A tool's subcommand whose options are put in only once the command line names it: one run uses one
// tool, and building the option tables (names, help texts, checks) of every other tool is most of what
// parsing a short command line costs.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

#include "tools/shared/command_filter.h"

namespace app {

// Adds the subcommand `name` to `cli`. `addOptions` is called with it when the parser reaches its name,
// before any of its own arguments are read (so `countermarch NAME --help` lists them all), and never
// when the command line chose another command. `countermarch --help` lists the subcommand with its
// description as before. With a filter that leaves `name` out, nothing is added and the answer is null.
CLI::App* AddCommandWithOptions(CLI::App& cli, const std::string& name, const std::string& description,
                                std::function<void(CLI::App&)> addOptions, const CommandFilter& wanted = {});

}  // namespace app
