// `countermarch sim` run as a program on small fixture levels, with assertions on its trace: a win, a
// full bar, the last attacker's fall, a spawner's refills, the buttons after a level, bad arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Result {
    int status = -1;
    std::string out, err;
    std::vector<Json> trace;  // standard output read as JSON lines
};

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using test_support::TempDir;

Result Countermarch(const std::string& args) {
    TempDir dir;
    const fs::path out = dir.path() / "out", err = dir.path() / "err";
    const std::string command =
        std::string(COUNTERMARCH_BINARY) + " " + args + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        Json e = Json::parse(line, nullptr, false);
        if (!e.is_discarded()) r.trace.push_back(std::move(e));
    }
    return r;
}

std::string Fixture(const std::string& name) {
    return "'" + (fs::path(COUNTERMARCH_FIXTURES) / "sim" / name).string() + "'";
}

// A sim run on one fixture level with the shipped assets.
Result Sim(const std::string& level, const std::string& taps, const std::string& more = "") {
    return Countermarch("sim --assets '" + std::string(COUNTERMARCH_SOURCE_ASSETS) + "' --level " +
                        Fixture(level) + " --tap-gap 1 --taps '" + taps + "' " + more);
}

std::vector<Json> Events(const Result& r, const std::string& name) {
    std::vector<Json> out;
    for (const auto& e : r.trace)
        if (e.value("event", "") == name) out.push_back(e);
    return out;
}

const Json& First(const Result& r, const std::string& name) {
    static const Json none;
    for (const auto& e : r.trace)
        if (e.value("event", "") == name) return e;
    return none;
}

// Position of the first event of that name (trace size when there is none).
size_t IndexOf(const Result& r, const std::string& name) {
    for (size_t i = 0; i < r.trace.size(); ++i)
        if (r.trace[i].value("event", "") == name) return i;
    return r.trace.size();
}

TEST(SimTrace, AWinIsToldFromBootToEnd) {
    const Result r = Sim("win.json", "0,1 2,1 1,1");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.trace.empty());

    // Every line: game seconds with three decimals at most, never going back, and an event name.
    double last = 0;
    for (const auto& e : r.trace) {
        ASSERT_TRUE(e.contains("t") && e["t"].is_number() && e.contains("event")) << e.dump();
        const double t = e["t"].get<double>();
        EXPECT_NEAR(t * 1000, std::round(t * 1000), 1e-6) << e.dump();
        EXPECT_GE(t, last) << e.dump();
        last = t;
    }
    std::vector<int> scenes;
    for (const auto& e : Events(r, "scene_loaded")) scenes.push_back(e["index"]);
    EXPECT_EQ(scenes, (std::vector<int>{0, 1, 2}));

    const Json& board = First(r, "board");
    EXPECT_EQ(board["width"], 3);
    EXPECT_EQ(board["height"], 2);
    EXPECT_EQ(board["level_index"], 0);
    EXPECT_EQ(board["slots"], 7);
    EXPECT_EQ(First(r, "level_started")["level"], 1);

    // The taps come 0.5 s after the board and then a gap apart; each one walks off the exit row.
    const double built = board["t"];
    const auto taps = Events(r, "tap");
    ASSERT_EQ(taps.size(), 3u);
    for (size_t i = 0; i < taps.size(); ++i) {
        EXPECT_NEAR(taps[i]["t"].get<double>(), built + 0.5 + static_cast<double>(i), 0.02);
        EXPECT_TRUE(taps[i]["accepted"].get<bool>());
    }
    const auto walks = Events(r, "walk");
    ASSERT_EQ(walks.size(), 3u);
    EXPECT_EQ(walks[0]["path"], Json::parse("[[0, 1]]"));

    // The board as it stood 0.2 s after it was built: the blocked pieces shaped and turned, the exit
    // row's soldiers raised and outlined.
    const Json& tiles = First(r, "tiles");
    EXPECT_NEAR(tiles["t"].get<double>(), built + 0.2, 0.02);
    ASSERT_EQ(tiles["cells"].size(), 2u);
    const Json& blocked = tiles["cells"][0][0];
    EXPECT_EQ(blocked["kind"], "blocked");
    EXPECT_TRUE(blocked["shape"].is_string());
    EXPECT_GE(blocked["yaw"].get<double>(), 0.0);
    EXPECT_LT(blocked["yaw"].get<double>(), 360.0);
    EXPECT_EQ(tiles["cells"][0][1]["kind"], "empty");
    const Json& soldier = tiles["cells"][1][1];
    EXPECT_EQ(soldier["kind"], "soldier");
    EXPECT_EQ(soldier["label"], "+2");
    EXPECT_EQ(soldier["colour"], 0);
    EXPECT_TRUE(soldier["path"].get<bool>());
    EXPECT_TRUE(soldier["raised"].get<bool>());
    EXPECT_GT(soldier["outline"].get<double>(), 0.0);
    EXPECT_EQ(tiles["camera"].size(), 3u);
    EXPECT_EQ(tiles["origin"].size(), 3u);
    EXPECT_EQ(tiles["cell_size"], 1.0);

    // Three in the bar, the best order, one strike that fells the enemy, and the win.
    const auto bars = Events(r, "bar");
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.back()["slots"], Json::parse("[0, 0, 0, -1, -1, -1, -1]"));
    EXPECT_EQ(bars.back()["extra"], -1);
    const Json& merge = First(r, "merge");
    EXPECT_EQ(merge["value"], 6);
    std::vector<std::string> order = merge["order"];
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"+1", "+2", "x2"}));
    const Json& hit = First(r, "hit");
    EXPECT_EQ(hit["enemy"], Json::parse("[0, 0]"));
    EXPECT_EQ(hit["soldier"], 6);
    EXPECT_EQ(hit["enemy_value"], 5);
    EXPECT_EQ(First(r, "enemy_fell")["enemy"], Json::parse("[0, 0]"));
    EXPECT_LT(IndexOf(r, "hit"), IndexOf(r, "enemy_fell"));
    EXPECT_LT(IndexOf(r, "enemy_fell"), IndexOf(r, "game_success"));
    EXPECT_LT(IndexOf(r, "game_success"), IndexOf(r, "level_completed"));
    EXPECT_EQ(First(r, "level_completed")["level"], 1);
    EXPECT_EQ(First(r, "ui_state")["state"], "Won");
    EXPECT_TRUE(Events(r, "game_failed").empty());

    bool savedProgress = false;
    for (const auto& e : Events(r, "save"))
        if (e["key"] == "playedLevelCount" && e["value"] == 1 && e["type"] == "int") savedProgress = true;
    EXPECT_TRUE(savedProgress);
    EXPECT_FALSE(Events(r, "log").empty());

    // The last line ends the run 1.5 s after the level did.
    const Json& end = r.trace.back();
    EXPECT_EQ(end["event"], "end");
    EXPECT_EQ(end["result"], "won");
    EXPECT_EQ(end["playedLevelCount"], 1);
    EXPECT_EQ(end["currentLevel"], 1);
    EXPECT_NEAR(end["t"].get<double>(), First(r, "level_completed")["t"].get<double>() + 1.5, 0.02);
}

// On any screen the trace gives a tile's screen point as a tap counts it, from the top-left: the tap on a
// tile lands where the tiles event says that tile is, and the line nearest the camera is in the lower half.
TEST(SimTrace, TilesAndTapsShareScreenPointsFromTheTopLeft) {
    for (const std::string screen : {"390x844", "960x540"}) {
        SCOPED_TRACE(screen);
        const int w = std::stoi(screen), h = std::stoi(screen.substr(screen.find('x') + 1));
        const Result r = Sim("win.json", "1,1", "--screen " + screen + " --max-seconds 3");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto tiles = Events(r, "tiles");
        const auto taps = Events(r, "tap");
        ASSERT_FALSE(tiles.empty());
        ASSERT_EQ(taps.size(), 1u);
        const Json& cell = tiles.front()["cells"][1][1];
        EXPECT_EQ(cell["screen"], taps[0]["screen"]);
        for (const auto& line : tiles.front()["cells"])
            for (const auto& c : line) {
                EXPECT_GT(c["screen"][0].get<double>(), 0.0);
                EXPECT_LT(c["screen"][0].get<double>(), w);
                EXPECT_GT(c["screen"][1].get<double>(), 0.0);
                EXPECT_LT(c["screen"][1].get<double>(), h);
            }
        EXPECT_GT(tiles.front()["cells"][0][1]["screen"][1].get<double>(), h / 2.0);
        EXPECT_LT(tiles.front()["cells"][1][1]["screen"][1], tiles.front()["cells"][0][1]["screen"][1]);
    }
    EXPECT_NE(Sim("win.json", "", "--screen 12").err.find("--screen wants WIDTHxHEIGHT"), std::string::npos);
}

TEST(SimTrace, ABarFullOfPairsLosesTheLevel) {
    const Result r = Sim("bar_full.json", "0,1 1,1 2,1 3,1 0,0 1,0 2,0");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bars = Events(r, "bar");
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.back()["slots"], Json::parse("[0, 0, 1, 1, 2, 2, 3]"));
    EXPECT_TRUE(Events(r, "merge").empty());
    EXPECT_LT(IndexOf(r, "game_failed"), IndexOf(r, "level_failed"));
    EXPECT_EQ(First(r, "level_failed")["level"], 1);
    EXPECT_EQ(First(r, "ui_state")["state"], "Lost");
    EXPECT_EQ(r.trace.back()["result"], "lost");
    EXPECT_EQ(r.trace.back()["playedLevelCount"], 0);
}

// The shipped curve can be lost as well as won: on level 4 (4 x 4, four colours) these seven taps, the
// level checker's --seek-loss answer, fill the bar with no three of a colour.
TEST(SimTrace, AShippedLevelIsLostToAFullBar) {
    const std::string assets = COUNTERMARCH_SOURCE_ASSETS;
    const Result r =
        Countermarch("sim --assets '" + assets + "' --level '" + assets +
                     "/levels/level_004.json' --tap-gap 1.5 --taps '0,3 0,2 0,1 1,0 3,1 1,1 1,2'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Events(r, "tap").size(), 7u);
    EXPECT_TRUE(Events(r, "merge").empty());
    EXPECT_LT(IndexOf(r, "game_failed"), IndexOf(r, "level_failed"));
    EXPECT_EQ(r.trace.back()["result"], "lost");
}

TEST(SimTrace, TheLastAttackerFallingLosesTheLevel) {
    const Result r = Sim("last_attacker.json", "0,0 1,0 2,0");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(First(r, "merge")["value"], 3);
    const Json& hit = First(r, "hit");
    EXPECT_EQ(hit["soldier"], 3);
    EXPECT_EQ(hit["enemy_value"], 10);
    EXPECT_EQ(Events(r, "soldier_fell").size(), 1u);
    EXPECT_TRUE(Events(r, "enemy_fell").empty());
    // Not the bar: the merged soldier was the last one the level could field.
    EXPECT_TRUE(Events(r, "game_failed").empty());
    EXPECT_EQ(First(r, "level_failed")["level"], 1);
    EXPECT_EQ(r.trace.back()["result"], "lost");
}

TEST(SimTrace, ASpawnerRefillsTheTileItFaces) {
    const Result r = Sim("spawner.json", "0,1 0,1 0,1");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto spawns = Events(r, "spawn");
    ASSERT_EQ(spawns.size(), 2u);
    for (const auto& s : spawns) {
        EXPECT_EQ(s["x"], 0);
        EXPECT_EQ(s["y"], 1);
    }
    EXPECT_EQ(spawns[0]["left"], 1);
    EXPECT_EQ(spawns[1]["left"], 0);
    // A delivered soldier takes the fed tile, and the board is told again; the counter counts down.
    std::vector<std::string> arrivals, counters;
    for (const auto& t : Events(r, "tiles")) {
        const Json& fed = t["cells"][1][0];
        if (fed["kind"] == "soldier" && (arrivals.empty() || arrivals.back() != fed["label"]))
            arrivals.push_back(fed["label"]);
        const Json& spawner = t["cells"][0][0];
        EXPECT_EQ(spawner["kind"], "spawner");
        if (counters.empty() || counters.back() != spawner["label"]) counters.push_back(spawner["label"]);
    }
    EXPECT_EQ(arrivals, (std::vector<std::string>{"+1", "+2", "x2"}));
    EXPECT_EQ(counters, (std::vector<std::string>{"2", "1", "0"}));
    // The board is told again only when something on it changed since it was last told.
    auto told = Events(r, "tiles");
    ASSERT_GE(told.size(), 4u);
    for (auto& t : told) t.erase("t");
    for (size_t i = 1; i < told.size(); ++i) EXPECT_NE(told[i], told[i - 1]) << "tiles event " << i;
    EXPECT_EQ(First(r, "merge")["value"], 6);
    EXPECT_EQ(r.trace.back()["result"], "won");
}

TEST(SimTrace, TheButtonsAfterALevelStartTheNextOneOrTheSameAgain) {
    // One level loops onto itself: the next-level button plays it again as a later level.
    Result next = Sim("win.json", "0,1 2,1 1,1", "--then next --max-seconds 25");
    ASSERT_EQ(next.status, 0) << next.err;
    const Json& press = First(next, "press");
    EXPECT_EQ(press["button"], "next");
    EXPECT_TRUE(press["reached"].get<bool>());
    const auto boards = Events(next, "board");
    ASSERT_EQ(boards.size(), 2u);
    const auto started = Events(next, "level_started");
    ASSERT_EQ(started.size(), 2u);
    // The progression moves on (past the repeat it avoids, in a list of one level).
    EXPECT_GT(started[1]["level"].get<int>(), 1);
    // No taps are left for the second board, so the run ends at its time limit.
    EXPECT_EQ(next.trace.back()["result"], "timeout");
    EXPECT_EQ(next.trace.back()["t"], 25.0);

    // After a loss the retry button reloads the game scene with the same level.
    Result retry = Sim("last_attacker.json", "0,0 1,0 2,0", "--then retry --max-seconds 20");
    ASSERT_EQ(retry.status, 0) << retry.err;
    EXPECT_EQ(First(retry, "press")["button"], "retry");
    EXPECT_TRUE(First(retry, "press")["reached"].get<bool>());
    std::vector<int> scenes;
    for (const auto& e : Events(retry, "scene_loaded")) scenes.push_back(e["index"]);
    EXPECT_EQ(scenes, (std::vector<int>{0, 1, 2, 2}));
    const auto again = Events(retry, "level_started");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1]["level"], 1);
}

// The clips a run played, by name, in order (the music loop included).
std::vector<std::string> Sounds(const Result& r) {
    std::vector<std::string> clips;
    for (const auto& e : Events(r, "sound")) clips.push_back(e["clip"]);
    return clips;
}
bool Heard(const Result& r, const std::string& clip) {
    const auto clips = Sounds(r);
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}
std::string At(double seconds) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(3) << seconds;
    return s.str();
}

// Two presses of next 0.15 s apart: the second comes while the first one's level is on its way.
TEST(SimTrace, TwoQuickPressesOfNextStartOneLevelAndPayOneReward) {
    const Result plain = Sim("win.json", "0,1 2,1 1,1");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const double won = First(plain, "level_completed")["t"].get<double>();
    const Result r = Sim("win.json", "0,1 2,1 1,1",
                         "--press next@" + At(won + 0.5) + " --press next@" + At(won + 0.65));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto presses = Events(r, "press");
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0]["button"], "next");
    EXPECT_TRUE(presses[0]["accepted"].get<bool>());
    EXPECT_FALSE(presses[1]["accepted"].get<bool>());
    EXPECT_EQ(Events(r, "level_started").size(), 2u);  // the first level and the next one
    int rewards = 0;
    for (const auto& e : Events(r, "save")) rewards += e["key"] == "softCurrencyGold";
    EXPECT_EQ(rewards, 1);
}

// Settings mid-fight: nothing of the game moves until the panel closes, then the level is won as before,
// later by the time the panel was up.
TEST(SimTrace, TheSettingsPanelFreezesEveryGameTimeEventUntilItCloses) {
    const Result plain = Sim("win.json", "0,1 2,1 1,1");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const double merged = First(plain, "merge")["t"].get<double>();
    const double wonBefore = First(plain, "level_completed")["t"].get<double>();
    const double open = merged + 0.05, close = open + 3.0;
    const Result r = Sim("win.json", "0,1 2,1 1,1",
                         "--press settings@" + At(open) + " --press settings-close@" + At(close));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto presses = Events(r, "press");
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_TRUE(presses[0]["accepted"].get<bool>());
    EXPECT_TRUE(presses[1]["accepted"].get<bool>());
    const double opened = presses[0]["t"], closed = presses[1]["t"];
    for (const auto& e : r.trace) {
        const double t = e["t"];
        if (t <= opened || t >= closed) continue;
        const bool interface = e["event"] == "press" || (e["event"] == "sound" && e["clip"] == "ui_button_click");
        EXPECT_TRUE(interface) << "while paused: " << e.dump();
    }
    const double wonAfter = First(r, "level_completed")["t"].get<double>();
    EXPECT_NEAR(wonAfter - wonBefore, closed - opened, 0.1);
}

TEST(SimTrace, EveryEventIsHeard) {
    const Result win = Sim("win.json", "0,1 2,1 1,1");
    ASSERT_EQ(win.status, 0) << win.err;
    for (const char* clip : {"click", "land", "merge", "hit", "enemy_fall", "win"}) EXPECT_TRUE(Heard(win, clip)) << clip;
    EXPECT_EQ(First(win, "sound")["clip"], "music");
    EXPECT_TRUE(First(win, "sound")["loop"].get<bool>());

    // The walled-in soldier shakes with the blocked sound and stays; a locked ability is refused aloud.
    const Result blocked = Sim("walled_in.json", "0,0", "--ability Retake@2");
    ASSERT_EQ(blocked.status, 0) << blocked.err;
    const Json& tap = First(blocked, "tap");
    EXPECT_FALSE(tap["accepted"].get<bool>());
    EXPECT_TRUE(Events(blocked, "walk").empty());
    EXPECT_TRUE(Heard(blocked, "blocked"));
    EXPECT_FALSE(Heard(blocked, "click"));
    EXPECT_FALSE(Heard(blocked, "land"));
    EXPECT_TRUE(Heard(blocked, "ability_refused"));

    // The last attacker falls: its fall, then the lost panel's sound a moment after the loss.
    const Result lost = Sim("last_attacker.json", "0,0 1,0 2,0");
    ASSERT_EQ(lost.status, 0) << lost.err;
    EXPECT_TRUE(Heard(lost, "soldier_fall"));
    EXPECT_TRUE(Heard(lost, "lose"));
}

TEST(SimTrace, APressOfAButtonNotOnTheScreenIsNotTaken) {
    const Result r = Sim("win.json", "0,1", "--press next@1 --press restart@1.2");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto presses = Events(r, "press");
    ASSERT_EQ(presses.size(), 2u);
    for (const auto& p : presses) {
        EXPECT_FALSE(p["accepted"].get<bool>());
        EXPECT_EQ(p["reason"], "not on the screen");
    }
    const Result bad = Countermarch("sim --level " + Fixture("win.json") + " --press jump@1");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--press"), std::string::npos) << bad.err;
}

TEST(SimTrace, ALevelListReplacesTheShippedOne) {
    const Result r =
        Countermarch("sim --assets '" + std::string(COUNTERMARCH_SOURCE_ASSETS) + "' --level-config " +
                     Fixture("two_levels.json") + " --tap-gap 1 --taps '0,1 2,1 1,1 | 0,1 0,1 0,1' " +
                     "--then next --max-seconds 40");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto boards = Events(r, "board");
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0]["width"], 3);
    EXPECT_EQ(boards[1]["width"], 2);
    EXPECT_EQ(boards[1]["level_index"], 1);
    EXPECT_EQ(Events(r, "level_completed").size(), 2u);
    EXPECT_EQ(r.trace.back()["result"], "won");
    EXPECT_EQ(r.trace.back()["playedLevelCount"], 2);
}

TEST(SimTrace, ARunRepeatsExactlyAndCanGoToAFile) {
    TempDir dir;
    const fs::path file = dir.path() / "trace.jsonl";
    const Result first =
        Sim("spawner.json", "0,1 0,1 0,1", "--seed 3 --stats --trace '" + file.string() + "'");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.out.empty());
    EXPECT_TRUE(std::regex_search(
        first.err,
        std::regex(R"(simulated \d+\.\d+ game seconds in \d+\.\d+ wall seconds \(\d+ x real time\))")))
        << first.err;
    const Result second = Sim("spawner.json", "0,1 0,1 0,1", "--seed 3");
    EXPECT_EQ(Slurp(file), second.out);
}

TEST(SimTrace, BadArgumentsAndBadLevelsAreRefusedWithOneLine) {
    struct Case {
        const char* name;
        std::string args;
        std::vector<std::string> named;  // what the error line names
    };
    const std::vector<Case> cases = {
        {"invalid level",
         "sim --level " + Fixture("invalid.json"),
         {"invalid.json", "soldierData.value", "not an operator"}},
        {"missing level", "sim --level " + Fixture("no_such_level.json"), {"no_such_level.json"}},
        {"malformed taps", "sim --level " + Fixture("win.json") + " --taps '1,1 2'", {"--taps", "\"2\""}},
        {"negative tap", "sim --level " + Fixture("win.json") + " --taps '-1,0'", {"--taps"}},
        {"unknown then", "sim --level " + Fixture("win.json") + " --then later", {"--then", "later"}},
        {"level and list",
         "sim --level " + Fixture("win.json") + " --level-config " + Fixture("win.json"),
         {}},
        {"zero gap", "sim --level " + Fixture("win.json") + " --tap-gap 0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Countermarch(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(r.err.empty());
        for (const auto& word : c.named) EXPECT_NE(r.err.find(word), std::string::npos) << r.err;
        if (!c.named.empty()) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

}  // namespace
