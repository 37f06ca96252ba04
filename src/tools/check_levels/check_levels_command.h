// `countermarch check-levels [--assets DIR] [FILE ...]`: validates each level and proves it winnable in
// the headless game, one line per level; without files, the shipped level list in play order.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/shared/level_run_options.h"
#include "tools/shared/winning_taps.h"

namespace app {

struct CheckLevelsArguments : LevelRunArguments {
    bool seekLoss = false;  // prove each level can be lost instead
    bool verbose = false;   // how each search went, on the error stream
    std::string screens;    // "W1xH1,W2xH2,...": the screens of the reach check; empty: the six phones
    // The forked search is the reference the one-process search is measured against (benchmarks).
    LevelCheckOptions::Branching branching = LevelCheckOptions::Branching::Replay;
};

// Returns 0 when every level passed, 1 when one failed, 2 when there was nothing to check or the proofs
// file could not be read.
int RunCheckLevels(const CheckLevelsArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace app
