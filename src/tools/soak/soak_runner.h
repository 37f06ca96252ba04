// The soak: many levels back to back in one headless game, as a player would play them, watching for
// what only shows over time. Odd levels are played with the level checker's winning taps, even ones with
// seeded random taps; a won level is followed by the next-level button, a lost one by retry. At the first
// tap of every level the live scene objects and tweens are counted: each return to a level, entered the
// same way, must find the same counts. Peak resident memory is read at a reference level and at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "tools/soak/soak_solutions.h"

namespace app {

struct SoakOptions {
    std::filesystem::path assetsDir;                       // empty: the shipped assets
    std::optional<std::filesystem::path> levelConfigFile;  // replaces the assets' level list
    int levels = 1000;
    uint32_t seed = 1;
    std::map<int, LevelSolution> solutions;  // by level list position; a level without one gets random taps
    float randomTapGap = 1.0f;               // game seconds between two random taps
    double levelLimitSeconds = 300.0;        // a level still running after this is abandoned by a retry
    int progressEvery = 100;                 // a progress line every this many levels (0: none)
};

struct SoakReport {
    int played = 0, won = 0, lost = 0, stalled = 0, crashes = 0;
    int checkerPlayed = 0, checkerWon = 0;  // odd levels that had the checker's taps
    int randomPlayed = 0, randomWon = 0;
    std::string crash;           // what the crash was
    std::string firstAbandoned;  // the board and bar of the first level that never ended

    // Object and tween counts at the first tap of a level, against the first time the level was entered
    // the same way.
    int countChecks = 0, countMismatches = 0;
    std::string firstMismatch;
    size_t firstObjects = 0, firstTweens = 0;  // at level 1's first tap

    int referenceLevel = 0;        // the level whose peak the end is compared with
    long peakAtReferenceKiB = 0;   // peak resident memory when that level ended
    long peakAtEndKiB = 0;         // ... and when the last one ended
    double growthPercent() const;  // from the reference to the end
    // Resident memory at those two moments (the peak is reached at start-up, so a slow leak below it
    // shows only here); reported beside the peak, not judged: allocators keep freed pages a while.
    long residentAtReferenceKiB = 0;
    long residentAtEndKiB = 0;
    static constexpr double kMaxGrowthPercent = 5.0;
    bool memoryJudged = true;  // false in a sanitizer build whose quarantine holds freed memory

    int errorLines = 0, warningLines = 0;
    std::string firstError;
    std::string commonWarning;  // the warning seen most often, and how often
    int commonWarningCount = 0;
    double gameSeconds = 0, wallSeconds = 0;

    bool Passed() const;
};

SoakReport RunSoak(const SoakOptions& options, std::ostream& progress);

// Whether the peak memory's growth tells of the game in this build under these sanitizer options (the
// value of ASAN_OPTIONS): always without the address sanitizer, with it only when its quarantine is off.
bool MemoryGrowthIsJudged(const char* sanitizerOptions);

// The summary the soak command prints.
void PrintSoakReport(const SoakReport& report, std::ostream& out);

}  // namespace app
