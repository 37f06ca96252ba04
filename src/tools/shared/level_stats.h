// How hard a level is, measured in the headless game: the checker's proof (its winning order and the
// size of its search), then a fixed number of seeded plays that tap a random legal soldier at every tap
// (a soldier with a path to the exit row), at the gap the checker won at. What a level is made of is
// read from its data.
#pragma once

#include <cstdint>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"
#include "tools/sim/sim_options.h"

namespace Corvane::SO {
struct GameLevelData;
}

namespace app {

class SimSession;

// What a level asks of the player, from its data.
struct LevelMechanics {
    int boardWidth = 0, boardHeight = 0;
    int enemyWidth = 0, enemyHeight = 0;
    long enemyHealth = 0;  // over every enemy
    int soldiers = 0;      // on the board and in the spawners' queues
    int colours = 0;
    int hidden = 0;    // soldiers that start under the mystery cover
    int spawners = 0;
    int blocked = 0;   // blocked cells
    std::string operators;  // the operators used beyond '+', in the order "-x/"
};

LevelMechanics MechanicsOf(const Corvane::SO::GameLevelData& level);

// One random play: how it ended, after how many taps.
struct RandomPlay {
    enum class End { Won, FullBar, FallenAttacker, Stuck };
    End end = End::Stuck;
    int taps = 0;
    std::vector<engine::Int2> order;  // the taps, kept only when the play won
};

// Random plays of one level: the game is played once up to its first tap, and each play goes on from a
// forked copy of that moment, a tap every `gap` seconds, each tap on a legal soldier chosen by the seed.
class RandomPlayer {
  public:
    RandomPlayer(const std::filesystem::path& levelFile, const std::filesystem::path& assetsDir, float gap);
    ~RandomPlayer();
    RandomPlayer(const RandomPlayer&) = delete;
    RandomPlayer& operator=(const RandomPlayer&) = delete;

    // A level that does not start (or ends before its first tap) gives Stuck plays of no taps.
    RandomPlay Play(uint64_t seed);

  private:
    bool PlayOnce(uint64_t seed, RandomPlay& play);  // false when the forked copy died before reporting
    std::unique_ptr<SimSession> Prepare() const;      // a game whose first tap is due

    SimOptions options_;
    std::unique_ptr<SimSession> session_;
    void* shared_ = nullptr;  // the page a forked play reports through
};

// One play of a player of its own.
RandomPlay PlayRandomly(const std::filesystem::path& levelFile, const std::filesystem::path& assetsDir,
                        float gap, uint64_t seed);

struct LevelStatsOptions {
    std::filesystem::path assetsDir;  // empty: the shipped assets
    int plays = 500;
    uint64_t seed = 1;
    double budgetSeconds = 3000.0;  // the checker's
    // A measurement made before: its gap, winning order and search size are taken as they stand instead
    // of running the checker (check-levels --proofs proves them again).
    const struct LevelStats* known = nullptr;
};

struct LevelStats {
    enum class Outcome { Measured, NotWinnable, Invalid };
    Outcome outcome = Outcome::Invalid;
    std::string error;  // Invalid, NotWinnable: what the checker said
    LevelMechanics mechanics;
    float gap = 0.0f;
    int states = 0;  // boards the checker searched
    // The fewest taps of any winning order found (the checker's, the random plays' wins).
    std::vector<engine::Int2> fewestTaps;
    int plays = 0;
    int wins = 0;
    int fullBarLosses = 0;
    int fallenAttackerLosses = 0;
    int stuck = 0;  // plays that ended with nothing left to tap and no decision

    double winShare() const { return plays > 0 ? static_cast<double>(wins) / plays : 0.0; }
};

LevelStats MeasureLevel(const std::filesystem::path& levelFile, const LevelStatsOptions& options);

}  // namespace app
