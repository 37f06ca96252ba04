// Makes a candidate level from a seed and a few knobs: a board of the given size with blocked cells,
// spawners, soldiers in every colour by threes (some under the mystery cover) and an enemy grid whose
// health is tuned, by seeded random plays in the headless game, until the share of random plays that
// win is near the target; the checker then proves it winnable. The same seed and knobs give the same
// level.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace app {

struct LevelKnobs {
    uint64_t seed = 1;
    int width = 5, height = 5;
    int colours = 3;          // 1 to 6
    double fill = 0.75;       // share of the open cells that start with a soldier
    double hiddenShare = 0;   // share of the board's soldiers under the mystery cover
    int spawners = 0;
    int blocked = 0;          // blocked cells
    int enemyWidth = 1, enemyHeight = 1;
    std::string operators = "+x";  // the operators soldiers may carry; '+' is always among them
    double targetWinShare = 0.5;   // of random plays
    int plays = 60;                // random plays per tuning step
    std::array<float, 3> cameraOffset{0.0f, 0.0f, 0.0f};  // written as the level's cameraOffset
    std::filesystem::path assetsDir;  // empty: the shipped assets
};

// What is wrong with the knobs ("--colours: 7 ..."), none when they make sense together.
std::optional<std::string> CheckKnobs(const LevelKnobs& knobs);

struct MadeLevel {
    bool ok = false;
    std::string json;   // the level file
    std::string error;  // when not ok: why no level came out
    double winShare = 0;  // of the last tuning plays
    long enemyHealth = 0;
    int taps = 0;         // of the checker's winning order
    float gap = 0;
};

// The board and enemies before tuning, with the enemies' total health `health`: the level file's text.
std::string LayOutLevel(const LevelKnobs& knobs, long health);

// Lays out, tunes and proves; `progress` (may be null) hears one line per tuning step.
MadeLevel MakeLevel(const LevelKnobs& knobs, std::ostream* progress);

}  // namespace app
