/*
 * Makes a level from a set of knobs and tunes its enemies by trial. Lay fixes the board from the
 * seed; after that only the total enemy health changes, and Json writes the level for a given
 * health. MakeLevel puts candidates in a temporary folder, narrows the range of health by how
 * often random plays win, then has CheckLevel look for a win and lowers the health when it finds
 * none. Lay takes its draws from one Dice, so their order decides what a seed gives.
 */
#include "tools/make_level/level_maker.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <queue>
#include <sstream>
#include <vector>

#include "content/content_loader.h"
#include "tools/shared/level_stats.h"
#include "tools/shared/winning_taps.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// A generator of our own, so that a seed gives the same level on every standard library.
class Dice {
  public:
    explicit Dice(uint64_t seed) : state_(seed) {}
    // The splitmix64 generator: the state moves on by a fixed step and the result is a mix of it,
    // so seed 0 is no special case.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint64_t>(n)) : 0; }
    // The top 53 bits over 2 to the power 53, which a double holds exactly: 0 can come out, 1
    // cannot.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        // Fisher-Yates from the back: each place swaps with one of those not yet settled, itself
        // included. std::shuffle would not do, as its result may differ between libraries.
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<size_t>(Below(static_cast<int>(i)))]);
    }

  private:
    uint64_t state_;
};

enum class Cell { Open, Blocked, Spawner };

struct Soldier {
    int colour = 0;
    std::string value;
    bool hidden = false;
};

struct Layout {
    int w = 0, h = 0;
    std::vector<Cell> cells;                   // index y * w + x
    std::vector<std::optional<Soldier>> items;  // open cells: the soldier standing there, if any
    std::vector<int> direction;                 // spawners: 0 Down, 1 Right, 2 Up, 3 Left
    std::vector<std::vector<Soldier>> queues;   // spawners: what they deliver
    std::vector<double> enemyWeights;           // enemy grid, index y * ew + x
};

constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};  // the cell a spawner facing d feeds

// Whether every open cell has a way of open cells to the exit row (y = h - 1).
bool AllReachExit(const Layout& l) {
    // Searches from all open cells of the exit row at once. Soldiers are not looked at; only
    // blocked cells and spawners stand in the way. With no open cell at all the answer is true.
    std::vector<bool> seen(l.cells.size(), false);
    std::queue<int> todo;
    for (int x = 0; x < l.w; ++x) {
        const int i = (l.h - 1) * l.w + x;
        if (l.cells[static_cast<size_t>(i)] == Cell::Open) {
            seen[static_cast<size_t>(i)] = true;
            todo.push(i);
        }
    }
    while (!todo.empty()) {
        const int i = todo.front();
        todo.pop();
        for (int d = 0; d < 4; ++d) {
            const int x = i % l.w + kDx[d], y = i / l.w + kDy[d];
            if (x < 0 || y < 0 || x >= l.w || y >= l.h) continue;
            const size_t n = static_cast<size_t>(y * l.w + x);
            if (!seen[n] && l.cells[n] == Cell::Open) {
                seen[n] = true;
                todo.push(static_cast<int>(n));
            }
        }
    }
    for (size_t i = 0; i < l.cells.size(); ++i)
        if (l.cells[i] == Cell::Open && !seen[i]) return false;
    return true;
}

std::string Value(Dice& dice, const std::string& operators) {
    std::string others;
    for (char op : operators)
        if (op != '+') others += op;
    // '+' comes out about 70 % of the time and the rest is split evenly among the other
    // characters, so one listed twice is twice as likely as one listed once. With '+' alone no
    // draw is taken.
    const char op = others.empty() || dice.Unit() < 0.7 ? '+' : others[static_cast<size_t>(dice.Below(static_cast<int>(others.size())))];
    int digit = 1;
    switch (op) {
        case '+': digit = 1 + dice.Below(5); break;
        case 'x': digit = 2 + dice.Below(2); break;
        case '-': digit = 1 + dice.Below(3); break;
        case '/': digit = 2; break;
    }
    return std::string(1, op) + std::to_string(digit);
}

Layout Lay(const LevelKnobs& k) {
    Dice dice(k.seed);
    Layout l;
    l.w = k.width;
    l.h = k.height;
    const size_t n = static_cast<size_t>(l.w * l.h);
    l.cells.assign(n, Cell::Open);
    l.items.assign(n, std::nullopt);
    l.direction.assign(n, 0);
    l.queues.assign(n, {});
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    dice.Shuffle(order);
    // Blocked cells, then spawners, each only where every open cell keeps its way out.
    int blocked = 0, spawners = 0;
    for (int i : order) {
        if (blocked >= k.blocked) break;
        // Blocked on trial, and opened again if that cuts a cell off. The single pass may place
        // fewer than asked: on a board 1 wide and 3 high with two asked, an order of y = 1, 0, 2
        // refuses the middle, blocks y = 0 and refuses y = 2.
        l.cells[static_cast<size_t>(i)] = Cell::Blocked;
        if (AllReachExit(l))
            ++blocked;
        else
            l.cells[static_cast<size_t>(i)] = Cell::Open;
    }
    dice.Shuffle(order);
    // A spawner refills the cell it faces when that cell's soldier leaves, so the cell it faces is open,
    // fed by no other spawner, and starts with a soldier (below).
    std::vector<bool> fed(n, false);
    for (int i : order) {
        if (spawners >= k.spawners) break;
        // A fed cell must stay open, or the spawner facing it would have nowhere to deliver.
        if (l.cells[static_cast<size_t>(i)] != Cell::Open || fed[static_cast<size_t>(i)]) continue;
        // Set before the checks below, so that AllReachExit counts this cell as a wall.
        l.cells[static_cast<size_t>(i)] = Cell::Spawner;
        // It faces an open neighbour, the one nearest the exit row first.
        int facing = -1;
        for (int d : {2, 1, 3, 0}) {
            const int x = i % l.w + kDx[d], y = i / l.w + kDy[d];
            const size_t f = static_cast<size_t>(y * l.w + x);
            if (x >= 0 && y >= 0 && x < l.w && y < l.h && l.cells[f] == Cell::Open && !fed[f]) {
                facing = d;
                break;
            }
        }
        if (facing < 0 || !AllReachExit(l)) {
            l.cells[static_cast<size_t>(i)] = Cell::Open;
            continue;
        }
        l.direction[static_cast<size_t>(i)] = facing;
        fed[static_cast<size_t>((i / l.w + kDy[facing]) * l.w + i % l.w + kDx[facing])] = true;
        ++spawners;
    }
    // Soldiers: the board's share of the open cells, and two or three in each spawner's queue, rounded
    // up to threes of every colour.
    std::vector<size_t> open;
    for (size_t i = 0; i < n; ++i)
        if (l.cells[i] == Cell::Open) open.push_back(i);
    std::vector<size_t> spawnerCells;
    for (size_t i = 0; i < n; ++i)
        if (l.cells[i] == Cell::Spawner) spawnerCells.push_back(i);
    std::vector<int> queueLengths;
    int queued = 0;
    for (size_t s = 0; s < spawnerCells.size(); ++s) queued += queueLengths.emplace_back(2 + dice.Below(2));
    int onBoard = std::clamp(static_cast<int>(std::lround(k.fill * static_cast<double>(open.size()))), 1,
                             static_cast<int>(open.size()));
    int total = onBoard + queued;
    // Rounds up to a multiple of three, and to at least three for each colour: 12 on the board and
    // 5 queued make 17, so with up to 6 colours the total is 18 and the board gets one more.
    total = std::max(3 * k.colours, (total + 2) / 3 * 3);
    while (onBoard + queued < total && onBoard < static_cast<int>(open.size())) ++onBoard;
    while (onBoard + queued > total && onBoard > 1) --onBoard;
    // A full board cannot grow, so here the total goes down instead: 10 open cells, all taken, and
    // two queues of 2 make 14, which becomes 12. The queues then drop to 1 each and the board
    // keeps its 10.
    total = (onBoard + queued) / 3 * 3;
    // Any soldiers past the last three leave the queues first, then the board.
    for (size_t s = queueLengths.size(); s-- > 0 && onBoard + queued > total;) {
        // The last queue gives first, and none goes below one soldier; what is still too many
        // comes off the board.
        const int drop = std::min(queueLengths[s] - 1, onBoard + queued - total);
        queueLengths[s] -= drop;
        queued -= drop;
    }
    onBoard = total - queued;
    std::vector<int> colours;
    for (int t = 0; t < total / 3; ++t) {
        // The first threes take the colours in turn and later ones a random colour: with 3 colours
        // and 15 soldiers, three of the five threes are fixed and two are drawn.
        const int colour = t < k.colours ? t : dice.Below(k.colours);
        for (int c = 0; c < 3; ++c) colours.push_back(colour);
    }
    dice.Shuffle(colours);
    size_t next = 0;
    dice.Shuffle(open);
    // Brings the cells that spawners face to the front, so they get soldiers first. The stable
    // form keeps the shuffled order within each part; std::partition leaves that order open, and a
    // seed could then give different levels on different libraries.
    std::stable_partition(open.begin(), open.end(), [&fed](size_t i) { return fed[i]; });
    for (int b = 0; b < onBoard && b < static_cast<int>(open.size()); ++b) {
        Soldier s{colours[next++], Value(dice, k.operators), false};
        // Drawn for each soldier on the board even when the share is 0, so changing the share
        // leaves the rest of the layout as it was.
        s.hidden = dice.Unit() < k.hiddenShare;
        l.items[open[static_cast<size_t>(b)]] = s;
    }
    for (size_t s = 0; s < spawnerCells.size(); ++s)
        for (int q = 0; q < queueLengths[s] && next < colours.size(); ++q)
            l.queues[spawnerCells[s]].push_back({colours[next++], Value(dice, k.operators), false});
    // Drawn last, so another enemy grid leaves the board unchanged. A weight runs from 1 to just
    // under 2, so before rounding no enemy gets twice another's share.
    for (int e = 0; e < k.enemyWidth * k.enemyHeight; ++e) l.enemyWeights.push_back(1.0 + dice.Unit());
    return l;
}

std::string SoldierJson(const Soldier& s) {
    std::string out = "{\"close\": false, \"itemType\": \"Soldier\", \"soldierData\": {\"materialIndex\": " +
                      std::to_string(s.colour) + ", \"value\": \"" + s.value + "\"";
    if (s.hidden) out += ", \"unknown\": true";
    return out + "}}";
}

std::string Json(const Layout& l, const LevelKnobs& k, long health) {
    static const char* const kDirections[4] = {"Down", "Right", "Up", "Left"};
    std::ostringstream out;
    out << "{\n  \"levelPrefab\": \"LevelScenery\",\n  \"cameraOffset\": [" << k.cameraOffset[0] << ", "
        << k.cameraOffset[1] << ", " << k.cameraOffset[2] << "],\n"
        << "  \"LevelSoldierDataColumn\": [\n";
    for (int y = 0; y < l.h; ++y) {
        out << "    {\"LevelSoldierDataRowList\": [";
        for (int x = 0; x < l.w; ++x) {
            const size_t i = static_cast<size_t>(y * l.w + x);
            if (x > 0) out << ", ";
            out << "{\"itemData\": ";
            if (l.cells[i] == Cell::Blocked) {
                out << "{\"close\": true}";
            } else if (l.cells[i] == Cell::Spawner) {
                out << "{\"close\": false, \"itemType\": \"SoldierSpawner\", \"soldierSpawnerData\": {\"Direction\": \""
                    << kDirections[l.direction[i]] << "\", \"SpawnitemDataList\": [";
                for (size_t q = 0; q < l.queues[i].size(); ++q) out << (q ? ", " : "") << SoldierJson(l.queues[i][q]);
                out << "]}}";
            } else if (l.items[i]) {
                out << SoldierJson(*l.items[i]);
            } else {
                out << "{\"close\": false, \"itemType\": \"Empty\"}";
            }
            out << "}";
        }
        out << "]}" << (y + 1 < l.h ? "," : "") << "\n";
    }
    // The health is shared out by the enemies' weights; every enemy has at least 1.
    double weights = 0;
    for (double w : l.enemyWeights) weights += w;
    std::vector<long> healths;
    long given = 0;
    for (size_t e = 0; e < l.enemyWeights.size(); ++e) {
        const long h = std::max(1L, static_cast<long>(std::floor(static_cast<double>(health) * l.enemyWeights[e] / weights)));
        healths.push_back(h);
        given += h;
    }
    // Hands out what rounding down left over, one each from the first enemy on. Health 10 with
    // weights 1, 1.5 and 1.5 gives 2, 3 and 3 at first; the 2 left over make it 3, 4 and 3. When
    // the minimum of 1 each has already used up the health or more, nothing is added.
    for (size_t e = 0; given < health; e = (e + 1) % healths.size(), ++given) ++healths[e];
    out << "  ],\n  \"EnemyDataColumnList\": [\n";
    for (int y = 0; y < k.enemyHeight; ++y) {
        out << "    {\"EnemyDataRowList\": [";
        for (int x = 0; x < k.enemyWidth; ++x)
            out << (x ? ", " : "") << "{\"enemyData\": {\"Value\": " << healths[static_cast<size_t>(y * k.enemyWidth + x)] << "}}";
        out << "]}" << (y + 1 < k.enemyHeight ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

// The strongest the board can hit: every soldier's digit applied as the best case.
long Ceiling(const Layout& l) {
    // The result is the upper end of the search in MakeLevel. For example, "+4" and "x2" count 4
    // and 3 * 2, together 10, which gives 30.
    long sum = 0;
    auto add = [&sum](const Soldier& s) {
        const int d = s.value[1] - '0';
        sum += s.value[0] == 'x' ? 3 * d : d;
    };
    for (const auto& item : l.items)
        if (item) add(*item);
    for (const auto& q : l.queues)
        for (const Soldier& s : q) add(s);
    return std::max(2L, sum * 3);
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::optional<std::string> CheckKnobs(const LevelKnobs& k) {
    using Corvane::SO::kMaxBoardSize;
    using Corvane::SO::kMaxEnemyGridSize;
    auto between = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if (!between(k.width, 1, kMaxBoardSize) || !between(k.height, 2, kMaxBoardSize))
        return "--size: a board is 1 to " + std::to_string(kMaxBoardSize) + " wide and 2 to " +
               std::to_string(kMaxBoardSize) + " high";
    if (!between(k.colours, 1, 6)) return "--colours: the game has colours 1 to 6";
    if (!between(k.fill, 0.05, 1)) return "--fill: a share from 0.05 to 1";
    if (!between(k.hiddenShare, 0, 1)) return "--hidden: a share from 0 to 1";
    if (!between(k.targetWinShare, 0, 1)) return "--target-win-share: a share from 0 to 1";
    if (!between(k.enemyWidth, 1, kMaxEnemyGridSize) || !between(k.enemyHeight, 1, kMaxEnemyGridSize))
        return "--enemies: an enemy grid is 1 to " + std::to_string(kMaxEnemyGridSize) + " each way";
    // The limit below keeps as many cells open as the board is wide: on a board of 5 by 6, 25 of
    // the 30 may be blocked or spawners.
    const int cells = k.width * k.height;
    if (k.blocked < 0 || k.spawners < 0 || k.blocked + k.spawners > cells - k.width)
        return "--blocked, --spawners: at most " + std::to_string(cells - k.width) +
               " together on this board (the rest must be open)";
    if (k.operators.find('+') == std::string::npos || k.operators.find_first_not_of("+-x/") != std::string::npos)
        return "--operators: some of \"+-x/\", '+' among them";
    if (k.plays < 1 || k.plays > 100000) return "--plays: 1 to 100000";
    // Threes of every colour must fit on the board and in the queues.
    const int room = static_cast<int>((cells - k.blocked - k.spawners) * k.fill) + 3 * k.spawners;
    if (3 * k.colours > std::max(room, cells - k.blocked - k.spawners + 3 * k.spawners))
        return "--colours: " + std::to_string(k.colours) + " colours need " + std::to_string(3 * k.colours) +
               " soldiers; this board holds fewer";
    return std::nullopt;
}

// Tries nothing out and does not call CheckKnobs; the knobs must already satisfy it, since Lay
// needs an open cell and Json an enemy.
std::string LayOutLevel(const LevelKnobs& knobs, long health) { return Json(Lay(knobs), knobs, health); }

MadeLevel MakeLevel(const LevelKnobs& knobs, std::ostream* progress) {
    MadeLevel made;
    if (auto problem = CheckKnobs(knobs)) {
        made.error = *problem;
        return made;
    }
    // Laid out once: the candidates below share this board and differ in enemy health alone, so
    // their win shares can be compared.
    const Layout layout = Lay(knobs);
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "countermarch-level-XXXXXX").string();
    // mkdtemp writes the folder's final name into `pattern` itself, so the paths below must be
    // built after it.
    if (!::mkdtemp(pattern.data())) {
        made.error = "cannot make a temporary folder to try the level in";
        return made;
    }
    const fs::path dir = pattern, file = dir / "candidate.json";
    float gap = 1.0f;  // the checker's, once it has played the weakest version
    // Reads `gap` by reference, so the weakest version must be checked before the first call. Each
    // health is tried with the same play seeds, so two shares are compared on equal terms. A
    // failed write gives -1, which is below any target and so counts as too strong.
    auto share = [&](long health) {
        if (!WriteFile(file, Json(layout, knobs, health))) return -1.0;
        int wins = 0;
        for (int p = 0; p < knobs.plays; ++p)
            if (PlayRandomly(file, knobs.assetsDir, gap, knobs.seed * 7919u + static_cast<uint64_t>(p)).end ==
                RandomPlay::End::Won)
                ++wins;
        const double s = static_cast<double>(wins) / knobs.plays;
        if (progress) *progress << "  enemy health " << health << ": " << wins << " of " << knobs.plays << " random plays win\n";
        return s;
    };
    // The share falls as the enemies grow stronger: the strongest enemies whose share still reaches the
    // target.
    long lo = static_cast<long>(std::max<size_t>(1, layout.enemyWeights.size())), hi = Ceiling(layout);
    if (!WriteFile(file, Json(layout, knobs, lo))) {
        made.error = "cannot write " + file.string();
        fs::remove_all(dir, ec);
        return made;
    }
    {
        LevelCheckOptions check;
        check.assetsDir = knobs.assetsDir;
        const LevelCheck weakest = CheckLevel(file, check);
        if (weakest.outcome != LevelCheck::Outcome::Winnable) {
            made.error = weakest.outcome == LevelCheck::Outcome::Invalid
                             ? weakest.error
                             : "even with the weakest enemies the checker found no win";
            fs::remove_all(dir, ec);
            return made;
        }
        gap = weakest.gap;
    }
    const double loShare = share(lo);
    made.winShare = loShare;
    // Halves the range until it is within a twentieth of `lo`, or 1 for small values: at `lo` 200
    // a distance of 10 is close enough. `lo` moves up only to a health that reached the target,
    // and `made.winShare` moves with it.
    while (hi - lo > std::max(1L, lo / 20)) {
        const long mid = lo + (hi - lo) / 2;
        const double s = share(mid);
        if (s >= knobs.targetWinShare) {
            lo = mid;
            made.winShare = s;
        } else {
            hi = mid;
        }
    }
    // Proven winnable, or made weaker until it is.
    for (int attempt = 0; attempt < 8 && lo >= 1; ++attempt) {
        WriteFile(file, Json(layout, knobs, lo));
        LevelCheckOptions check;
        check.assetsDir = knobs.assetsDir;
        const LevelCheck proof = CheckLevel(file, check);
        if (proof.outcome == LevelCheck::Outcome::Invalid) {
            made.error = proof.error;
            break;
        }
        if (proof.outcome == LevelCheck::Outcome::Winnable) {
            made.ok = true;
            made.json = Json(layout, knobs, lo);
            made.enemyHealth = lo;
            made.taps = static_cast<int>(proof.taps.size());
            made.gap = proof.gap;
            break;
        }
        if (progress) *progress << "  enemy health " << lo << ": the checker found no win; weaker\n";
        // 100 becomes 75, then 56, then 42; a health of 1 becomes 0, which ends the loop.
        lo = lo * 3 / 4;
    }
    // An error from the checker is kept; this text is for running out of attempts or of health.
    if (!made.ok && made.error.empty()) made.error = "no winnable level came out of these knobs";
    fs::remove_all(dir, ec);
    return made;
}

}  // namespace app
