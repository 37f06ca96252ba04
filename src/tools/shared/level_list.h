// The level files a level list (assets/config/level_config.json) names, for the tools that walk every
// shipped level: the level checker, the demo and the soak.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The level files of a level list, in play order, as paths that open from here.
std::vector<std::filesystem::path> ListedLevels(const std::filesystem::path& levelConfigFile,
                                                std::string& error);

}  // namespace app
