// `countermarch save`: reads and edits the player's save store from the command line.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// args: list | get KEY | set KEY bool|int|float VALUE | erase-all. Returns the exit status; a wrong
// type or value is refused with a message on `err` and nothing is written.
int RunSaveTool(const std::optional<std::string>& savePath, std::vector<std::string> args, std::ostream& out,
                std::ostream& err);

}  // namespace app
