#include "tools/shared/winning_taps.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <new>
#include <memory>
#include <optional>
#include <unordered_set>
#include <string>
#include <utility>

#include "app/game_host.h"
#include "app/kept_game_assets.h"
#include "battle/enemy_generator.h"
#include "content/asset_reader.h"
#include "battle/enough_soldier_checker.h"
#include "battle/health_controller.h"
#include "battle/match_process_controller.h"
#include "battle/standard_enemy.h"
#include "battle/tile_soldier_attack_controller.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/soldier_spawner.h"
#include "board/tile_item.h"
#include "board/tile_soldier.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_item.h"
#include "matchbar/match_manager.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "tools/shared/tile_reach.h"
#include "tools/sim/sim_runner.h"
#include "tools/sim/sim_session.h"

namespace app {

namespace {

using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;
using GameMechanic::Grid::SoldierSpawner;
using GameMechanic::Grid::TileItem;
using GameMechanic::Grid::TileSoldier;

// After the last tap, how long a level may go on deciding itself (a fight still under way).
constexpr double kSettleAfterLastTap = 40.0;

// The board's description fed straight into a 64-bit hash (FNV-1a over its marks and numbers), as the
// text it would make but without making it.
class BoardHash {
  public:
    BoardHash& operator+=(char c) {
        Byte(static_cast<unsigned char>(c));
        return *this;
    }
    BoardHash& operator+=(const char* text) {
        while (*text) Byte(static_cast<unsigned char>(*text++));
        return *this;
    }
    void Number(long v) {
        auto u = static_cast<unsigned long>(v);
        for (size_t i = 0; i < sizeof u; ++i, u >>= 8) Byte(static_cast<unsigned char>(u & 0xff));
    }
    uint64_t value() const { return h_; }

  private:
    void Byte(unsigned char c) {
        h_ ^= c;
        h_ *= 1099511628211ull;
    }
    uint64_t h_ = 1469598103934665603ull;
};

// The objects a look at the board reads, found in one walk of the active objects: the first of each
// manager in walk order (as FindObjectOfType finds it) and every health in walk order (as
// FindObjectsOfType lists them).
struct BoardObjects {
    GridManager* grid = nullptr;
    Marlune::MatchArea::MatchManager* bar = nullptr;
    GameMechanic::EnemyGenerator* enemies = nullptr;
    GameMechanic::EnoughSoldierChecker* checker = nullptr;
    std::vector<GameMechanic::HealthController*> healths;

    explicit BoardObjects(engine::Runtime& runtime) {
        runtime.ForEachActiveObjectUntil([this](engine::SceneObject& o) {
            if (!grid) grid = o.GetComponent<GridManager>();
            if (!bar) bar = o.GetComponent<Marlune::MatchArea::MatchManager>();
            if (!enemies) enemies = o.GetComponent<GameMechanic::EnemyGenerator>();
            if (!checker) checker = o.GetComponent<GameMechanic::EnoughSoldierChecker>();
            // The object's kept lookup answers for most objects, which hold no health.
            if (o.GetComponent<GameMechanic::HealthController>())
                for (auto& c : o.components())
                    if (auto* health = engine::detail::ComponentAs<GameMechanic::HealthController>(c.get()))
                        healths.push_back(health);
            return false;
        });
    }
};

// What the next tap can change, and everything that decides how the level goes on from here.
uint64_t Fingerprint(const BoardObjects& board) {
    BoardHash f;
    auto add = [&f](long v) {
        f.Number(v);
        f += ',';
    };
    if (auto* grid = board.grid) {
        for (int x = 0; x < grid->width(); ++x)
            for (int y = 0; y < grid->height(); ++y) {
                GridTile* tile = grid->GetGridTile(x, y);
                if (!tile) {
                    f += "_;";
                    continue;
                }
                TileItem* item = tile->tileItem.get();
                f += item ? (item->GetComponent<SoldierSpawner>() ? 'p'
                             : item->GetComponent<TileSoldier>()  ? 's'
                                                                  : 'b')
                          : (tile->isWalkable ? 'e' : 'w');
                add(tile->ItemMaterialID);
                if (auto* soldier = item ? item->GetComponent<TileSoldier>() : nullptr) {
                    add(static_cast<long>(soldier->GetOperator()));
                    add(soldier->GetVal());
                }
                if (auto* spawner = item ? item->GetComponent<SoldierSpawner>() : nullptr)
                    add(spawner->currentSpawnItemIndex());
                f += ';';
            }
    }
    f += '|';
    if (auto* bar = board.bar) {
        for (auto& ref : bar->matchHolderPoints) {
            auto* slot = ref.get();
            add(slot && slot->HasItem() ? slot->GetItemPrefabIndex() : -1);
        }
        auto* extra = bar->autoMatchExtraItem.get();
        add(extra ? extra->prefabItemIndex : -1);
        for (auto& waiting : bar->waitingForExtraSlot)
            if (auto* item = waiting.get()) add(item->prefabItemIndex);
    }
    f += '|';
    if (auto* enemies = board.enemies)
        for (auto& ref : enemies->EnemyArray().cells()) {
            auto* enemy = ref.get();
            add(enemy && !enemy->IsDead() ? enemy->GetHealth() : -1000000);
        }
    f += '|';
    // Merged soldiers still on their way or in a fight: their strength and roughly where they are.
    std::vector<long> fighters;
    for (auto* health : board.healths) {
        auto* attack = health->GetComponent<GameMechanic::TileSoldierAttackController>();
        if (!attack || !attack->IsAttacking() || health->HasFallen()) continue;
        const engine::Vec3 p = health->transform().position();
        fighters.push_back(static_cast<long>(health->GetHealth()) * 1000000 + std::lround(p.x * 2) * 1000 +
                           std::lround(p.z * 2));
    }
    std::sort(fighters.begin(), fighters.end());
    for (long v : fighters) add(v);
    f += '|';
    if (auto* checker = board.checker) {
        for (const auto& [colour, count] : checker->elementCount) {
            add(colour);
            add(count);
        }
        add(checker->CurrentAttackerCount);
        add(checker->EnemyCount);
    }
    return f.value();
}

// Whether a merged soldier is still on its way to an enemy or fighting one.
bool Fighting(engine::Runtime& runtime) {
    for (auto* health : runtime.FindObjectsOfType<GameMechanic::HealthController>()) {
        auto* attack = health->GetComponent<GameMechanic::TileSoldierAttackController>();
        if (attack && attack->IsAttacking() && !attack->IsVictorious() && !health->HasFallen()) return true;
    }
    return false;
}

// The time a soldier needs after its walk on the board: the way into the bar, the bar regrouping and
// its look for a match, with room to spare.
constexpr double kBarSeconds = 1.0;

// The tiles of the longest walk the board can ever ask for: from the farthest tile that soldiers can stand
// on or cross to the exit row, through every tile that is not a blocked piece or a spawner (those never
// leave), the tile walked from and the exit included. Zero when there is no board.
int LongestWalk(engine::Runtime& runtime) {
    auto* grid = runtime.FindObjectOfType<GridManager>();
    if (!grid || grid->width() <= 0 || grid->height() <= 0) return 0;
    const int w = grid->width(), h = grid->height();
    auto passable = [&](int x, int y) {
        GridTile* tile = grid->GetGridTile(x, y);
        if (!tile) return false;
        TileItem* item = tile->tileItem.get();
        return !item || item->GetComponent<TileSoldier>() != nullptr;
    };
    std::vector<int> tiles(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<engine::Int2> queue;
    for (int x = 0; x < w; ++x)
        if (passable(x, h - 1)) {
            tiles[static_cast<size_t>(x * h + h - 1)] = 1;
            queue.push_back({x, h - 1});
        }
    int longest = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        const engine::Int2 at = queue[head];
        const int d = tiles[static_cast<size_t>(at.x * h + at.y)];
        longest = std::max(longest, d);
        const engine::Int2 around[4] = {{at.x - 1, at.y}, {at.x + 1, at.y}, {at.x, at.y - 1}, {at.x, at.y + 1}};
        for (auto n : around) {
            if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h) continue;
            int& seen = tiles[static_cast<size_t>(n.x * h + n.y)];
            if (seen || !passable(n.x, n.y)) continue;
            seen = d + 1;
            queue.push_back(n);
        }
    }
    return longest;
}

// The smallest gap, in the search's half seconds, in which a walk of `tiles` tiles comes to rest.
float WalkGap(int tiles) {
    const double seconds = tiles * static_cast<double>(TileItem::kStepDuration) + kBarSeconds;
    return static_cast<float>(std::ceil(seconds * 2.0) / 2.0);
}

struct Candidate {
    engine::Int2 tile;
    long score = 0;
};

// The value the game's merge would give these three soldiers: the best of their orders, each order
// valued by the merge's own evaluation.
int TrioValue(TileSoldier* a, TileSoldier* b, TileSoldier* c) {
    // Asked for every pair of soldiers a tap could join: one list, filled again each time.
    thread_local std::vector<TileSoldier*> order;
    order.assign({a, b, c});
    std::sort(order.begin(), order.end());
    int best = INT_MIN;
    do best = std::max(best, GameMechanic::MatchProcessController::EvaluateOrder(order));
    while (std::next_permutation(order.begin(), order.end()));
    return best;
}

// The best trio `soldier` can end up in, given the soldiers of its colour already waiting in the bar
// (the open trio) and those still on the board.
int BestTrioWith(TileSoldier* soldier, const std::vector<TileSoldier*>& open,
                 const std::vector<TileSoldier*>& board) {
    if (open.size() >= 2) return TrioValue(open[open.size() - 2], open.back(), soldier);
    int best = INT_MIN;
    if (open.size() == 1) {
        for (auto* t : board)
            if (t != soldier) best = std::max(best, TrioValue(open[0], soldier, t));
        return best;
    }
    for (size_t i = 0; i < board.size(); ++i)
        for (size_t j = i + 1; j < board.size(); ++j)
            if (board[i] != soldier && board[j] != soldier)
                best = std::max(best, TrioValue(soldier, board[i], board[j]));
    return best;
}

// The tiles a tap would send on their way, most promising first: a soldier that completes three of its
// colour in the bar, then colours the bar already holds, then soldiers that free others; a new colour is
// put off while the bar is nearly full. Among those alike, the soldier that makes the strongest merge
// (the game's own evaluation of the trio it can end up in) goes first. Seeking a loss, the bar is filled
// with colours that make no three, and weak merges go first.
std::vector<Candidate> Candidates(const BoardObjects& board, bool seekLoss) {
    std::vector<Candidate> out;
    auto* grid = board.grid;
    if (!grid) return out;
    std::map<int, std::vector<TileSoldier*>> inBar, onBoard;
    int slots = 0, used = 0;
    if (auto* bar = board.bar) {
        for (auto& ref : bar->matchHolderPoints) {
            auto* slot = ref.get();
            if (!slot) continue;
            ++slots;
            if (!slot->HasItem()) continue;
            ++used;
            auto* item = slot->GetItem();
            auto* soldier = item ? item->GetComponent<TileSoldier>() : nullptr;
            if (soldier) inBar[slot->GetItemPrefabIndex()].push_back(soldier);
        }
    }
    for (int x = 0; x < grid->width(); ++x)
        for (int y = 0; y < grid->height(); ++y) {
            GridTile* tile = grid->GetGridTile(x, y);
            TileItem* item = tile ? tile->tileItem.get() : nullptr;
            auto* soldier = item ? item->GetComponent<TileSoldier>() : nullptr;
            if (soldier && tile->ItemMaterialID >= 0) onBoard[tile->ItemMaterialID].push_back(soldier);
        }
    for (int x = 0; x < grid->width(); ++x)
        for (int y = 0; y < grid->height(); ++y) {
            GridTile* tile = grid->GetGridTile(x, y);
            TileItem* item = tile ? tile->tileItem.get() : nullptr;
            if (!item || !item->IsInteractable || tile->ItemMaterialID < 0 || !tile->hasValidPath) continue;
            const int colour = tile->ItemMaterialID;
            const auto& waiting = inBar[colour];
            const int same = static_cast<int>(waiting.size());
            long score = 0;
            if (seekLoss) {
                if (same % 3 == 2) score -= 100000;
                if (same == 0) score += 30000;
            } else {
                if (same % 3 == 2) score += 100000;
                score += 10000 * std::min(same % 3, 2);
                if (same % 3 == 0 && slots - used <= 2) score -= 50000;
            }
            // Soldiers behind this one that wait for a path.
            const engine::Int2 around[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto n : around) {
                GridTile* t = grid->GetGridTile(n.x, n.y);
                if (t && t->tileItem && !t->hasValidPath && t->ItemMaterialID >= 0) score += 1000;
            }
            if (auto* soldier = item->GetComponent<TileSoldier>()) {
                std::vector<TileSoldier*> open(waiting.end() - (same % 3), waiting.end());
                const int value = BestTrioWith(soldier, open, onBoard[colour]);
                if (value != INT_MIN) score += std::clamp(seekLoss ? -value : value, -999, 999);
            }
            out.push_back({{x, y}, score});
        }
    std::stable_sort(out.begin(), out.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    return out;
}

// What one search counts and finds. In the forked search this lives in a page that every process of
// the search shares, so the children report through it what they saw and found.
struct Tally {
    static constexpr size_t kMaxTaps = 512;

    std::atomic<uint64_t> frames{0};    // simulated by the search
    std::atomic<uint64_t> replayed{0};  // simulated again to bring a fresh game back to a board
    std::atomic<uint64_t> work{0};      // the search's frames times the objects in the scene
    std::atomic<long> objects{0};       // in the scene at the last account
    std::atomic<int> states{0};
    std::atomic<int> found{0};
    std::atomic<int> unsettled{0};
    int solutionLength = 0;
    engine::Int2 solution[kMaxTaps];
};

// The boards the forked search has seen: fingerprints in a fixed table in shared memory.
struct SharedTable {
    static constexpr size_t kSize = size_t(1) << 20;

    std::atomic<uint64_t> slots[kSize];

    // True when the fingerprint was not there yet (also when the table has no room left for it).
    bool Insert(uint64_t hash) {
        if (hash == 0) hash = 1;
        for (size_t probe = 0; probe < 64; ++probe) {
            std::atomic<uint64_t>& slot = slots[(hash + probe) & (kSize - 1)];
            uint64_t seen = slot.load();
            if (seen == hash) return false;
            if (seen == 0 && slot.compare_exchange_strong(seen, hash)) return true;
            if (seen == hash) return false;
        }
        return true;
    }
};

template <class T>
T* MapShared() {
    void* page = ::mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return page == MAP_FAILED ? nullptr : new (page) T();
}

template <class T>
void UnmapShared(T* page) {
    if (!page) return;
    page->~T();
    ::munmap(page, sizeof(T));
}

// A forked game goes when the process that waits for it goes (a search stopped from outside).
void FollowParent(pid_t parent) {
    engine::EndWithParent();
    if (::getppid() != parent) ::_exit(1);
}

// A depth-first search over tap orders. The game is deterministic, so the board before a tap can be had
// again by replaying the taps that led to it on a fresh game: the search keeps one game, goes on with
// it for a board's first tap and replays the board's taps for each further one. (The forked search gets
// the board back by trying every tap in a child process instead.)
class Search {
  public:
    Search(const std::filesystem::path& file, const LevelCheckOptions& options, LevelCheck& result)
        : file_(file), options_(options), result_(result),
          forked_(options.branching == LevelCheckOptions::Branching::Fork) {
        if (forked_) {
            tally_ = MapShared<Tally>();
            table_ = MapShared<SharedTable>();
        } else {
            tally_ = new Tally();
        }
    }
    ~Search() {
        session_.reset();
        if (forked_) {
            UnmapShared(tally_);
            UnmapShared(table_);
        } else {
            delete tally_;
        }
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    bool ready() const { return tally_ && (!forked_ || table_); }

    // One search at `gap`. True when it found what it seeks; unsettled() says it gave up because a
    // soldier was still on its way when the next tap fell due.
    bool Run(float gap) {
        gap_ = gap;
        // The boards seen at another gap are other boards; the states and frames counted go on adding up.
        if (forked_)
            for (auto& slot : table_->slots) slot.store(0, std::memory_order_relaxed);
        seen_.clear();
        tally_->found.store(0);
        tally_->unsettled.store(0);
        invalid_ = false;

        session_ = std::make_unique<SimSession>(SessionOptions(), TraceSink{});
        accounted_ = 0;
        std::string error;
        if (!session_->Start(error)) {
            invalid_ = true;
            result_.error = error;
            session_.reset();
            return false;
        }
        session_->set_stopWhenDecided(true);
        std::vector<engine::Int2> root;
        const auto pause = session_->Run();
        Account();
        if (longestWalk_ < 0 && pause == SimSession::Pause::TapDue)
            longestWalk_ = LongestWalk(session_->host().runtime());
        if (pause == SimSession::Pause::TapDue) Explore(root);
        session_.reset();
        result_.states = tally_->states.load();
        result_.simulatedSeconds = static_cast<double>(tally_->frames.load()) / 60.0;
        result_.replayedSeconds = static_cast<double>(tally_->replayed.load()) / 60.0;
        if (!tally_->found.load()) return false;
        result_.taps.assign(tally_->solution, tally_->solution + tally_->solutionLength);
        result_.gap = gap_;
        return true;
    }

    bool unsettled() const { return tally_->unsettled.load() != 0; }
    bool invalid() const { return invalid_; }
    // The tiles of the longest walk the level's board can ask for (0 before a board was seen).
    int longestWalk() const { return std::max(0, longestWalk_); }
    bool budgetSpent() const { return Spent() >= options_.budgetSeconds || WorkSpent(); }
    bool workSpent() const { return WorkSpent() && Spent() < options_.budgetSeconds; }
    long sceneObjects() const { return tally_->objects.load(); }

  private:
    SimOptions SessionOptions() const {
        SimOptions o;
        o.assetsDir = options_.assetsDir;
        o.levelFile = file_;
        o.tapGap = gap_;
        o.realServices = false;
        o.maxSeconds = 1e6f;
        return o;
    }

    double Spent() const { return static_cast<double>(tally_->frames.load()) / 60.0; }
    bool WorkSpent() const {
        return static_cast<double>(tally_->work.load()) >= options_.budgetSeconds * 60.0 * kBudgetReferenceObjects;
    }

    // Adds the frames this game simulated since they were last counted, and their work.
    void Account() {
        if (!session_) return;
        const long now = session_->frame();
        AddWork(static_cast<uint64_t>(now - accounted_), session_->host().runtime());
        accounted_ = now;
    }

    void AddWork(uint64_t frames, engine::Runtime& runtime) {
        const long objects = static_cast<long>(runtime.liveObjectCount());
        tally_->frames.fetch_add(frames);
        tally_->work.fetch_add(frames * static_cast<uint64_t>(objects));
        tally_->objects.store(objects);
    }

    bool Stop() const {
        return tally_->found.load() || tally_->unsettled.load() || Spent() >= options_.budgetSeconds ||
               WorkSpent();
    }

    bool Seeking(SimResult r) const { return options_.seekLoss ? r == SimResult::Lost : r == SimResult::Won; }

    // True when the board was not searched yet.
    bool Unseen(uint64_t hash) { return forked_ ? table_->Insert(hash) : seen_.insert(hash).second; }

    // The time limit of the command line's run of `taps`.
    float ReplaySeconds(const std::vector<engine::Int2>& taps) const {
        return static_cast<float>(static_cast<double>(taps.size()) * gap_ + kSettleAfterLastTap + 30.0);
    }

    // The order played through on a game exactly as the command line plays it, called when the search's
    // game has just been decided as sought after the last of `taps`: only an order whose run ends as
    // sought counts. The forked search replays it on a fresh game (its game is a copy made by fork); the
    // one-process search's game already is that run: a fresh game given the same calls a replay makes
    // (the search's own pauses step no frame), so it is played on to the end under the replay's limit.
    void Found(const std::vector<engine::Int2>& taps) {
        Account();
        const bool counts = forked_ ? Replayed(taps) : PlayedOn(taps);
        if (!counts || taps.size() > Tally::kMaxTaps) return;
        std::copy(taps.begin(), taps.end(), tally_->solution);
        tally_->solutionLength = static_cast<int>(taps.size());
        tally_->found.store(1);
    }

    // The order replayed on a fresh game; the search's own game is given up first (one game at a time).
    bool Replayed(const std::vector<engine::Int2>& taps) {
        session_.reset();
        SimOptions o = SessionOptions();
        o.taps = taps;
        o.maxSeconds = ReplaySeconds(taps);
        SimSession replay(o, TraceSink{});
        std::string error;
        if (!replay.Start(error)) return false;
        PlayTaps(replay, taps);
        AddWork(static_cast<uint64_t>(replay.frame()), replay.host().runtime());
        return replay.levelsEnded() > 0 && Seeking(replay.lastLevelResult());
    }

    // The search's game played on to the end of its run, as PlayTaps goes on after the last tap. A replay
    // would have stopped at its limit before the frame the search's game stands at, if that came later.
    // Its frames are counted as a replay's are: every frame from the start, once more.
    bool PlayedOn(const std::vector<engine::Int2>& taps) {
        session_->set_maxSeconds(ReplaySeconds(taps));
        // The level ends no sooner than it is decided, so past the limit a replay would not see it end.
        const bool inTime = session_->frame() <= session_->lastFrame();
        session_->set_wantTaps(false);
        session_->set_stopWhenDecided(false);
        session_->set_pauseAtFrame(-1);
        if (inTime) session_->Run();
        AddWork(static_cast<uint64_t>(std::min(session_->frame(), session_->lastFrame())),
                session_->host().runtime());
        const bool counts = inTime && session_->levelsEnded() > 0 && Seeking(session_->lastLevelResult());
        session_.reset();
        return counts;
    }

    // A fresh game brought to where the tap after `taps` falls due, by the same calls that first got the
    // search there. Its frames are not the search's: the search has simulated them once already.
    bool Reach(const std::vector<engine::Int2>& taps) {
        session_.reset();
        session_ = std::make_unique<SimSession>(SessionOptions(), TraceSink{});
        std::string error;
        bool there = session_->Start(error);
        if (there) {
            session_->set_stopWhenDecided(true);
            there = session_->Run() == SimSession::Pause::TapDue;
            for (size_t i = 0; there && i < taps.size(); ++i) {
                session_->Tap(taps[i]);
                there = session_->Run() == SimSession::Pause::TapDue;
            }
        }
        tally_->replayed.fetch_add(static_cast<uint64_t>(session_->frame()));
        accounted_ = session_->frame();
        if (!there) session_.reset();
        return there;
    }

    // With the game standing where the tap after `prefix` falls due.
    void Explore(const std::vector<engine::Int2>& prefix) {
        if (Stop()) return;
        engine::Runtime& runtime = session_->host().runtime();
        std::vector<Candidate> candidates;
        {
            // Looked at before anything moves on: no frame runs between the two looks.
            const BoardObjects board(runtime);
            if (!Unseen(Fingerprint(board))) return;
            tally_->states.fetch_add(1);
            candidates = Candidates(board, options_.seekLoss);
        }
        if (candidates.empty()) {
            // Nothing left to tap: a fight under way may still decide the level, until no merged soldier
            // is left fighting.
            session_->set_wantTaps(false);
            const long until = session_->frame() + static_cast<long>(kSettleAfterLastTap * 60);
            auto pause = SimSession::Pause::Limit;
            while (pause == SimSession::Pause::Limit && session_->frame() < until && Fighting(runtime)) {
                session_->set_pauseAtFrame(session_->frame() + 30);
                pause = session_->Run();
            }
            Account();
            if (pause == SimSession::Pause::Decided && Seeking(session_->decided())) Found(prefix);
            return;
        }
        std::vector<engine::Int2> next = prefix;
        next.push_back({});
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (Stop()) return;
            next.back() = candidates[i].tile;
            if (forked_) {
                if (!TryForked(next)) return;
                continue;
            }
            // The first tap goes on with the game as it stands; every later one needs the board back.
            if (i > 0 && !Reach(prefix)) return;
            Try(next);
        }
    }

    // Tries the last tap of `taps` in a child process; false when no child could be made, and this
    // process tried the tap itself (its board is then spent).
    bool TryForked(const std::vector<engine::Int2>& taps) {
        std::fflush(nullptr);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0) {
            Try(taps);
            return false;
        }
        if (child == 0) {
            FollowParent(parent);
            Try(taps);
            std::fflush(nullptr);
            ::_exit(0);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return true;
    }

    // Takes the last tap of `taps` and goes on from the board it leaves.
    void Try(const std::vector<engine::Int2>& taps) {
        accounted_ = session_->frame();
        const bool accepted = session_->Tap(taps.back());
        const auto pause = session_->Run();
        Account();
        if (pause == SimSession::Pause::Decided) {
            if (Seeking(session_->decided())) Found(taps);
            return;
        }
        if (pause != SimSession::Pause::TapDue || !accepted) return;
        if (!session_->lastTapSettled()) {
            tally_->unsettled.store(1);
            return;
        }
        Explore(taps);
    }

    const std::filesystem::path& file_;
    const LevelCheckOptions& options_;
    LevelCheck& result_;
    const bool forked_;
    Tally* tally_ = nullptr;
    SharedTable* table_ = nullptr;        // the forked search's boards
    std::unordered_set<uint64_t> seen_;  // the boards searched in this process
    float gap_ = 1.0f;
    std::unique_ptr<SimSession> session_;
    long accounted_ = 0;
    bool invalid_ = false;
    int longestWalk_ = -1;
};

}  // namespace

LevelCheck CheckLevel(const std::filesystem::path& levelFile, const LevelCheckOptions& options) {
    LevelCheck result;
    // Every game the check starts reads the same assets: the first game's read serves them all.
    app::KeptGameAssets keep;
    // A soldier no click reaches would make any search fail, and the designer fixes it by moving the board.
    if (std::string unreachable =
            DescribeUnreachable(levelFile, UnreachableTiles(levelFile, options.assetsDir, options.screens));
        !unreachable.empty()) {
        result.outcome = LevelCheck::Outcome::Invalid;
        result.error = std::move(unreachable);
        return result;
    }
    if (!options.knownTaps.empty() && options.knownGap > 0.0f) {
        SimOptions o;
        o.assetsDir = options.assetsDir;
        o.levelFile = levelFile;
        o.tapGap = options.knownGap;
        o.realServices = false;
        o.taps = options.knownTaps;
        o.maxSeconds = static_cast<float>(static_cast<double>(o.taps.size()) * o.tapGap + kSettleAfterLastTap + 30.0);
        SimSession replay(o, TraceSink{});
        std::string error;
        if (replay.Start(error)) {
            PlayTaps(replay, o.taps);
            const SimResult sought = options.seekLoss ? SimResult::Lost : SimResult::Won;
            if (replay.levelsEnded() > 0 && replay.lastLevelResult() == sought) {
                result.outcome = LevelCheck::Outcome::Winnable;
                result.taps = options.knownTaps;
                result.gap = options.knownGap;
                result.simulatedSeconds = replay.gameSeconds();
                result.replayed = true;
                return result;
            }
        }
    }
    Search search(levelFile, options, result);
    if (!search.ready()) {
        result.outcome = LevelCheck::Outcome::Invalid;
        result.error = levelFile.string() + ": the search found no memory to share between its games";
        return result;
    }
    float largest = options.maxGap;
    for (float gap = options.firstGap; gap <= largest + 1e-3f; gap += 0.5f) {
        const bool found = search.Run(gap);
        // A board whose walks take longer than the gaps set is given the gaps its walks need.
        if (options.gapsFromWalks) largest = std::max(options.maxGap, WalkGap(search.longestWalk()));
        if (options.progress)
            *options.progress << "  gap " << gap << " s: " << result.states << " states, "
                              << static_cast<long>(result.simulatedSeconds) << " game seconds ("
                              << static_cast<long>(result.replayedSeconds) << " more replayed)"
                              << (search.unsettled() ? ", a soldier was still on its way at a tap" : "")
                              << "\n";
        if (found) {
            result.outcome = LevelCheck::Outcome::Winnable;
            return result;
        }
        if (search.invalid()) {
            result.outcome = LevelCheck::Outcome::Invalid;
            return result;
        }
        if (!search.unsettled() || search.budgetSpent()) break;
    }
    result.outcome = LevelCheck::Outcome::NotWinnable;
    result.budgetSpent = search.budgetSpent();
    result.workSpent = search.workSpent();
    result.sceneObjects = search.sceneObjects();
    result.largestGap = largest;
    result.walkLongerThanGap = search.unsettled() && !result.budgetSpent;
    return result;
}

}  // namespace app
