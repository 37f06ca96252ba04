/*
 * Counts what a level is made of, takes over or searches for a winning order and its tap gap, then
 * plays the level with random legal taps and tallies how the plays end. RandomPlayer brings one
 * game to its first tap and forks the process for each play, so plays start from the same state
 * without loading the level again. The child plays on and leaves its result in shared memory,
 * which the parent reads only after the child has exited with status 0.
 */
#include "tools/shared/level_stats.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <set>

#include "app/game_host.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/tile_item.h"
#include "content/content_loader.h"
#include "content/game_level_data.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_manager.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "tools/shared/winning_taps.h"
#include "tools/sim/sim_session.h"

namespace app {

namespace {

using Corvane::SO::ItemData;
using Corvane::SO::ItemType;

// After the last tap, how long a play may go on deciding itself (a fight still under way).
constexpr double kSettleSeconds = 40.0;

// One step of SplitMix64: moves the state on by a fixed odd constant and returns a mixed copy of
// it. The caller keeps the state, so a seed gives the same sequence each time, and even seeds 1
// and 2 give sequences that look unrelated.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The soldiers a tap would send on their way now.
std::vector<engine::Int2> LegalTaps(engine::Runtime& runtime) {
    std::vector<engine::Int2> out;
    auto* grid = runtime.FindObjectOfType<GameMechanic::Grid::GridManager>();
    if (!grid) return out;
    // The order is fixed, line by line from y = 0. PlayOn picks by index, so another order would
    // give other plays for the same seed.
    for (int y = 0; y < grid->height(); ++y)
        for (int x = 0; x < grid->width(); ++x) {
            auto* tile = grid->GetGridTile(x, y);
            auto* item = tile ? tile->tileItem.get() : nullptr;
            if (item && item->IsInteractable && tile->ItemMaterialID >= 0 && tile->hasValidPath)
                out.push_back({x, y});
        }
    return out;
}

// Lets PlayOn tell the two kinds of loss apart. A null holder reference is passed over, and
// without a bar the answer is false.
bool BarFull(engine::Runtime& runtime) {
    auto* bar = runtime.FindObjectOfType<Marlune::MatchArea::MatchManager>();
    if (!bar) return false;
    for (auto& ref : bar->matchHolderPoints)
        if (auto* slot = ref.get(); slot && !slot->HasItem()) return false;
    return true;
}

// Adds one item to the tallies and calls itself for the items queued in a spawner. A closed cell
// counts as blocked and nothing more, whatever else its data says. The sets drop repeats: three
// soldiers with material 2 are three soldiers but one colour.
void Count(const ItemData& item, LevelMechanics& m, std::set<int>& colours, std::set<char>& ops) {
    if (item.close) {
        ++m.blocked;
        return;
    }
    if (item.itemType == ItemType::SoldierSpawner) {
        ++m.spawners;
        if (item.soldierSpawnerData)
            for (const ItemData& queued : item.soldierSpawnerData->SpawnitemDataList) Count(queued, m, colours, ops);
        return;
    }
    if (item.itemType != ItemType::Soldier) return;
    ++m.soldiers;
    colours.insert(item.soldierData.materialIndex);
    if (item.soldierData.unknown) ++m.hidden;
    // A value that does not parse adds no operator, though its soldier and colour are counted
    // already.
    if (auto value = Corvane::SO::ParseSoldierValue(item.soldierData.value)) ops.insert(value->op);
}

}  // namespace

LevelMechanics MechanicsOf(const Corvane::SO::GameLevelData& level) {
    LevelMechanics m;
    m.boardWidth = level.BoardWidth();
    m.boardHeight = level.BoardHeight();
    m.enemyWidth = level.EnemyGridWidth();
    m.enemyHeight = level.EnemyGridHeight();
    for (const auto& line : level.EnemyDataColumnList)
        for (const auto& enemy : line.EnemyDataRowList) m.enemyHealth += enemy.enemyData.Value;
    std::set<int> colours;
    std::set<char> ops;
    for (const auto& line : level.LevelSoldierDataColumn)
        for (const auto& cell : line.LevelSoldierDataRowList) Count(cell.itemData, m, colours, ops);
    m.colours = static_cast<int>(colours.size());
    // Walking a fixed list gives the text one order, whatever order the soldiers come in: a level
    // with x first and - later adds "-x". '+' is not added.
    for (char op : {'-', 'x', '/'})
        if (ops.count(op)) m.operators += op;
    return m;
}

namespace {

SimOptions PlayOptions(const std::filesystem::path& levelFile, const std::filesystem::path& assetsDir, float gap) {
    SimOptions o;
    o.assetsDir = assetsDir;
    o.levelFile = levelFile;
    o.tapGap = gap;
    o.realServices = false;
    o.maxSeconds = 1e6f;
    return o;
}

// Plays on from a game whose first tap is due.
RandomPlay PlayOn(SimSession& session, uint64_t seed) {
    RandomPlay play;
    engine::Runtime& runtime = session.host().runtime();
    uint64_t state = seed;
    auto pause = SimSession::Pause::TapDue;
    while (pause == SimSession::Pause::TapDue) {
        const std::vector<engine::Int2> legal = LegalTaps(runtime);
        if (legal.empty()) {
            // Nothing left to tap: the soldiers still on their way to the bar, a merge or a fight decide
            // the level, or nothing does.
            session.set_wantTaps(false);
            // 40 seconds at 60 frames each: from frame 500 the pause falls at frame 2900, so a
            // level that nothing decides still comes to an end.
            session.set_pauseAtFrame(session.frame() + static_cast<long>(kSettleSeconds * 60));
            pause = session.Run();
            break;
        }
        // The list is not empty here, or the modulo would divide by zero. With 5 legal taps a draw
        // of 13 picks index 3.
        const engine::Int2 tile = legal[SplitMix(state) % legal.size()];
        session.Tap(tile);
        play.order.push_back(tile);
        pause = session.Run();
    }
    play.taps = static_cast<int>(play.order.size());
    // After any other pause the end stays as RandomPlay starts it.
    if (pause == SimSession::Pause::Decided) {
        if (session.decided() == SimResult::Won)
            play.end = RandomPlay::End::Won;
        else if (session.decided() == SimResult::Lost)
            play.end = BarFull(runtime) ? RandomPlay::End::FullBar : RandomPlay::End::FallenAttacker;
    }
    // Only a winning order is of use later; the count of taps was taken above and stays for the
    // other ends.
    if (play.end != RandomPlay::End::Won) play.order.clear();
    return play;
}

// What a forked play hands back.
struct SharedPlay {
    // The order needs an array of fixed size inside the page, since a vector's heap memory in the
    // child would be out of the parent's reach.
    static constexpr int kMaxTaps = 1024;
    int end;
    int taps;
    engine::Int2 order[kMaxTaps];
};

}  // namespace

RandomPlayer::RandomPlayer(const std::filesystem::path& levelFile, const std::filesystem::path& assetsDir,
                           float gap)
    : options_(PlayOptions(levelFile, assetsDir, gap)) {
    // Shared and anonymous, so that what a forked child writes shows up in the parent. If the
    // mapping fails, shared_ is not set and PlayOnce plays without forking.
    void* page = ::mmap(nullptr, sizeof(SharedPlay), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) shared_ = page;
    session_ = Prepare();
}

// Brings a new game to the point where its first tap is due. Null means that it did not start, or
// paused for another reason before a tap; PlayOnce then hands back an untouched RandomPlay.
std::unique_ptr<SimSession> RandomPlayer::Prepare() const {
    auto session = std::make_unique<SimSession>(options_, TraceSink{});
    std::string error;
    if (!session->Start(error)) return nullptr;
    session->set_stopWhenDecided(true);
    if (session->Run() != SimSession::Pause::TapDue) return nullptr;
    return session;
}

RandomPlayer::~RandomPlayer() {
    session_.reset();
    if (shared_) ::munmap(shared_, sizeof(SharedPlay));
}

RandomPlay RandomPlayer::Play(uint64_t seed) {
    // A copy that dies before it reports (the machine out of processes or memory) is played again.
    RandomPlay play;
    // Each attempt uses the same seed and so repeats the same draws. PlayOnce clears the play when
    // it starts, so nothing of a failed attempt is left in the answer.
    for (int attempt = 0; attempt < 3 && !PlayOnce(seed, play); ++attempt) {
    }
    return play;
}

// False means that the child's result cannot be used and the play may be tried again.
bool RandomPlayer::PlayOnce(uint64_t seed, RandomPlay& play) {
    play = {};
    if (!session_) return true;
    // The page says "stuck" until the copy writes its end; set before the fork, never after, or a copy
    // that finishes before the parent runs again would have its end overwritten.
    auto* in = static_cast<SharedPlay*>(shared_);
    if (in) {
        in->end = static_cast<int>(RandomPlay::End::Stuck);
        in->taps = 0;
    }
    // Text still in the stdio buffers would be copied into the child and written a second time by
    // its own flush.
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = shared_ ? ::fork() : -1;
    if (child == 0) {
        engine::EndWithParent();
        // If the parent has died in the meantime, getppid gives another process, and the child
        // leaves instead of playing for nobody.
        if (::getppid() != parent) ::_exit(1);
        const RandomPlay play = PlayOn(*session_, seed);
        auto* out = static_cast<SharedPlay*>(shared_);
        out->end = static_cast<int>(play.end);
        out->taps = play.taps;
        const size_t kept = std::min<size_t>(play.order.size(), SharedPlay::kMaxTaps);
        std::copy(play.order.begin(), play.order.begin() + static_cast<std::ptrdiff_t>(kept), out->order);
        // _exit skips the exit handlers and static destructors, which the child has only as copies
        // of the parent's, and so it does not flush either.
        std::fflush(nullptr);
        ::_exit(kept == play.order.size() ? 0 : 1);
    }
    if (child < 0) {
        // No copy of the game to be had: this play goes on with the prepared game itself (one game per
        // process), and a new one is prepared for the next.
        if (session_) play = PlayOn(*session_, seed);
        // Reset first, because the assignment alone would prepare the new game while the old one
        // is still alive.
        session_.reset();
        session_ = Prepare();
        return true;
    }
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so only EINTR leads to
    // another try.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal or with another status may have left the page half written, so
    // nothing is read from it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    play.end = static_cast<RandomPlay::End>(in->end);
    play.taps = in->taps;
    // Status 0 also means that the whole order fitted into the array, so taps does not reach past
    // its end.
    if (play.end == RandomPlay::End::Won) play.order.assign(in->order, in->order + play.taps);
    return true;
}

RandomPlay PlayRandomly(const std::filesystem::path& levelFile, const std::filesystem::path& assetsDir,
                        float gap, uint64_t seed) {
    // Prepares a whole game for a single play; for many plays of one level, keep one RandomPlayer
    // as MeasureLevel does.
    RandomPlayer player(levelFile, assetsDir, gap);
    return player.Play(seed);
}

LevelStats MeasureLevel(const std::filesystem::path& levelFile, const LevelStatsOptions& options) {
    LevelStats stats;
    Corvane::SO::ContentLoader loader;
    auto level = loader.LoadGameLevelData(levelFile);
    if (!level) {
        stats.error = level.error;
        return stats;
    }
    stats.mechanics = MechanicsOf(*level.asset);
    if (options.known) {
        // A proof made before stands as it is (check-levels --proofs replays it).
        stats.gap = options.known->gap;
        stats.fewestTaps = options.known->fewestTaps;
        stats.states = options.known->states;
    } else {
        LevelCheckOptions check;
        check.assetsDir = options.assetsDir;
        check.budgetSeconds = options.budgetSeconds;
        const LevelCheck proof = CheckLevel(levelFile, check);
        stats.states = proof.states;
        if (proof.outcome == LevelCheck::Outcome::Invalid) {
            stats.error = proof.error;
            return stats;
        }
        if (proof.outcome != LevelCheck::Outcome::Winnable) {
            stats.outcome = LevelStats::Outcome::NotWinnable;
            stats.error = proof.budgetSpent ? "the checker stopped at its budget" : "no winning order exists";
            return stats;
        }
        stats.gap = proof.gap;
        stats.fewestTaps = proof.taps;
    }
    stats.outcome = LevelStats::Outcome::Measured;
    // This is the state that SplitMix moves on, and each draw seeds one play. Raising the plays
    // from 60 to 100 therefore keeps the seeds of the first 60.
    uint64_t seeds = options.seed;
    RandomPlayer player(levelFile, options.assetsDir, stats.gap);
    for (int i = 0; i < options.plays; ++i) {
        const RandomPlay play = player.Play(SplitMix(seeds));
        ++stats.plays;
        switch (play.end) {
            case RandomPlay::End::Won:
                ++stats.wins;
                // The proof's order stands until a random win is strictly shorter: against 12
                // taps, a win in 12 changes nothing and one in 11 replaces it.
                if (play.order.size() < stats.fewestTaps.size()) stats.fewestTaps = play.order;
                break;
            case RandomPlay::End::FullBar: ++stats.fullBarLosses; break;
            case RandomPlay::End::FallenAttacker: ++stats.fallenAttackerLosses; break;
            case RandomPlay::End::Stuck: ++stats.stuck; break;
        }
    }
    return stats;
}

}  // namespace app
