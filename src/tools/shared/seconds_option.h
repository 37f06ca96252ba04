// The check of a command-line option that is a number of seconds, for every tool that takes one.
#pragma once

#include <CLI/CLI.hpp>

namespace app {

// A number of seconds above 0 and at most `most`: refuses "nan", "inf" and values no run can mean.
CLI::Validator SecondsUpTo(double most);

}  // namespace app
