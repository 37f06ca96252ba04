/*
 * Turns the LevelSOList of a level config into file paths. A fault sets the error and gives an
 * empty list; a list without entries is also empty but leaves the error untouched, so callers must
 * look at the error to tell the two apart.
 */
#include "tools/shared/level_list.h"

#include <nlohmann/json.hpp>

#include "content/asset_reader.h"

namespace app {

namespace fs = std::filesystem;

std::vector<fs::path> ListedLevels(const fs::path& levelConfigFile, std::string& error) {
    std::vector<fs::path> out;
    // Read as the game reads its assets: a FIFO, a device or an oversized list is refused, never waited on.
    std::string text, reason;
    nlohmann::json config;
    if (!Corvane::SO::ReadAssetText(levelConfigFile, text, reason) ||
        !Corvane::SO::ParseJsonText(text, config, reason)) {
        error = Corvane::SO::FormatAssetMessage(levelConfigFile.string(), "", reason);
        return out;
    }
    if (!config.is_object() || !config.contains("LevelSOList") ||
        !config["LevelSOList"].is_array()) {
        error = levelConfigFile.string() + ": $.LevelSOList: expected a list of level files";
        return out;
    }
    for (const auto& entry : config["LevelSOList"]) {
        if (!entry.is_string()) {
            error = levelConfigFile.string() + ": $.LevelSOList: every entry is a level file name";
            // Drops the paths gathered so far, so that a caller does not get part of a list.
            return {};
        }
        // Names count from the config file's folder: "../levels/a.json" in assets/config becomes
        // assets/levels/a.json.
        out.push_back((levelConfigFile.parent_path() / entry.get<std::string>()).lexically_normal());
    }
    return out;
}

}  // namespace app
