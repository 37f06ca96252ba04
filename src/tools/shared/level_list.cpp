#include "tools/shared/level_list.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace app {

namespace fs = std::filesystem;

std::vector<fs::path> ListedLevels(const fs::path& levelConfigFile, std::string& error) {
    std::vector<fs::path> out;
    std::ifstream in(levelConfigFile);
    if (!in) {
        error = levelConfigFile.string() + ": cannot be read";
        return out;
    }
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object() || !config.contains("LevelSOList") ||
        !config["LevelSOList"].is_array()) {
        error = levelConfigFile.string() + ": $.LevelSOList: expected a list of level files";
        return out;
    }
    for (const auto& entry : config["LevelSOList"]) {
        if (!entry.is_string()) {
            error = levelConfigFile.string() + ": $.LevelSOList: every entry is a level file name";
            return {};
        }
        out.push_back((levelConfigFile.parent_path() / entry.get<std::string>()).lexically_normal());
    }
    return out;
}

}  // namespace app
