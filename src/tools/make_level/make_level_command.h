// `countermarch make-level --seed S [--size WxH] [--colours N] ... [--out FILE]`: makes a candidate level
// (see level_maker.h), proves it winnable and writes its JSON to the file or to standard output.
#pragma once

#include <functional>
#include <optional>

#include "tools/shared/command_filter.h"
#include <ostream>
#include <string>

#include "tools/make_level/level_maker.h"

namespace CLI {
class App;
}

namespace app {

// 0 with a level written, 1 when no winnable level came out, 2 for knobs that make no sense or a file
// that cannot be written.
int RunMakeLevel(const LevelKnobs& knobs, const std::string& outFile, bool verbose, std::ostream& out,
                 std::ostream& err);

struct MakeLevelCommand {
    std::function<std::optional<int>()> run;  // after parsing: the exit status when it was chosen
};

MakeLevelCommand AddMakeLevelCommand(CLI::App& cli, const CommandFilter& wanted = {});

}  // namespace app
