// The level checker's winning taps for the soak: `countermarch check-levels` runs in a child process (so
// its searches leave nothing in the soak's own memory figures) and its lines are read back per level.
#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"

namespace app {

struct LevelSolution {
    std::vector<engine::Int2> taps;
    float gap = 2.0f;  // game seconds between two taps
};

// Level list position (0 for level 1) to its winning taps, from lines of the form
// "level N (FILE): winnable in K taps at gap G s: X,Y X,Y ..."; other lines are skipped.
std::map<int, LevelSolution> ParseCheckLevelsOutput(std::istream& in);

// Runs `executable check-levels --assets DIR [FILE ...]` (no files: the assets' own level list) and
// parses what it prints. Levels the checker could not win are absent; `error` is set when the checker
// could not be run at all.
std::map<int, LevelSolution> FindWinningTaps(const std::filesystem::path& executable,
                                             const std::filesystem::path& assetsDir,
                                             const std::vector<std::filesystem::path>& files,
                                             std::string& error);

}  // namespace app
