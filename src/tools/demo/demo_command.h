// `countermarch demo`: plays the first three shipped levels headless, one after the other as a player
// would (the next-level button between them), with the level checker's winning taps, and prints a
// readable account of the run.
#pragma once

#include <filesystem>
#include <ostream>

namespace app {

struct DemoArguments {
    std::filesystem::path assetsDir;  // empty: the shipped assets
    int levels = 3;
};

// 0 when every level of the demo was won.
int RunDemo(const DemoArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace app
