// Which of the tools' subcommands a command line needs built: main() builds only the one its command word
// names when nothing else can be reached (see command_options.h).
#pragma once

#include <functional>
#include <string_view>

namespace app {

// True for the names of the subcommands to build; an empty filter builds them all.
using CommandFilter = std::function<bool(std::string_view name)>;

}  // namespace app
