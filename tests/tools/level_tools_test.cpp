// The level designer's tools: level-stats (a level's mechanics, seeded random plays, the table's CSV lines,
// the command's table, CSV and picture) and make-level (a seeded layout in threes of every colour with a
// way out for every open cell, knobs refused, a level made and proven), and the worker pool they share
// with check-levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content_loader.h"
#include "frontend/common/png.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/shared/level_stats_table.h"
#include "tools/make_level/level_maker.h"
#include "tools/shared/level_stats.h"
#include "tools/shared/winning_taps.h"
#include "tools/shared/worker_pool.h"

namespace {

namespace fs = std::filesystem;
using app::RandomPlay;

// Tests the level tools at two depths: some tests call the app functions directly, others run the
// built program and judge its exit code, output and written files. Fixture levels with known
// endings pin down the behaviour, while the shipped levels are measured afresh and held against
// the docs table. CSV text links the two depths, since what the program writes is read back
// through the same FromCsv and ReadProofs that the library offers. Generated levels are checked
// twice, as raw JSON for their layout rules and through the game's own loader for their counts.
// Output goes into temporary folders, and the only data the tests share here are these constant
// paths.
const fs::path kAssets = COUNTERMARCH_SOURCE_ASSETS;
const fs::path kFixtures = COUNTERMARCH_FIXTURES;

// The expected figures describe levels/mixed.json, so a change to that fixture has to be matched
// here. A spawner adds its queued soldiers to the soldier count but not itself: 4 + 2 = 6.
TEST(LevelStats, MechanicsCountWhatTheBoardAndTheQueuesHold) {
    Corvane::SO::ContentLoader loader;
    auto level = loader.LoadGameLevelData(kFixtures / "levels" / "mixed.json");
    ASSERT_TRUE(level) << level.error;
    const app::LevelMechanics m = app::MechanicsOf(*level.asset);
    EXPECT_EQ(m.boardWidth, 3);
    EXPECT_EQ(m.boardHeight, 3);
    EXPECT_EQ(m.enemyWidth, 2);
    EXPECT_EQ(m.enemyHeight, 1);
    EXPECT_EQ(m.enemyHealth, 10);
    EXPECT_EQ(m.soldiers, 6);  // four on the board, two in the spawner's queue
    EXPECT_EQ(m.colours, 2);
    EXPECT_EQ(m.hidden, 1);
    EXPECT_EQ(m.spawners, 1);
    EXPECT_EQ(m.blocked, 1);
    EXPECT_EQ(m.operators, "-x/");
}

TEST(LevelStats, RandomPlaysEndAsTheLevelAllowsAndFollowTheirSeed) {
    const struct {
        const char* file;
        RandomPlay::End end;
    } cases[] = {
        {"win.json", RandomPlay::End::Won},
        {"bar_full.json", RandomPlay::End::FullBar},
        {"last_attacker.json", RandomPlay::End::FallenAttacker},
    };
    for (const auto& c : cases) {
        const RandomPlay play = app::PlayRandomly(kFixtures / "sim" / c.file, kAssets, 1.0f, 7);
        EXPECT_EQ(play.end, c.end) << c.file;
        EXPECT_GE(play.taps, 3) << c.file;
        // The order is kept only for a won play: a loss must leave it empty, and a win must fill
        // it.
        EXPECT_EQ(play.order.empty(), c.end != RandomPlay::End::Won) << c.file;
    }
    // Three soldiers that can go in any order: two seeds that choose differently, each the same twice.
    const fs::path win = kFixtures / "sim" / "win.json";
    // Keyed by the order written out as text, so the number of keys is the number of different
    // orders seen.
    std::map<std::string, int> orders;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        const RandomPlay a = app::PlayRandomly(win, kAssets, 1.0f, seed);
        const RandomPlay b = app::PlayRandomly(win, kAssets, 1.0f, seed);
        // Stops the test on a length mismatch, because the loop below indexes both orders by the
        // length of the first.
        ASSERT_EQ(a.order.size(), b.order.size());
        for (size_t i = 0; i < a.order.size(); ++i) EXPECT_TRUE(a.order[i] == b.order[i]) << "seed " << seed;
        std::ostringstream text;
        for (auto t : a.order) text << t.x << ',' << t.y << ' ';
        ++orders[text.str()];
    }
    // Three soldiers can leave in 3! = 6 orders, so some of the four seeds may coincide; it is
    // enough that they don't all agree.
    EXPECT_GT(orders.size(), 1u);
}

TEST(LevelStats, CsvLinesComeBackAsTheyWereWritten) {
    app::StatsRow row;
    row.level = 12;
    // The comma and the quotes in the name would split or end the field if the writer did not
    // escape them.
    row.file = "levels/a, \"b\".json";
    row.stats.outcome = app::LevelStats::Outcome::Measured;
    // Filled by position, so reordering the fields of LevelMechanics would silently change what
    // these numbers mean.
    row.stats.mechanics = {5, 6, 3, 2, 40, 18, 4, 2, 1, 3, "x/"};
    row.stats.gap = 1.5f;
    row.stats.states = 321;
    row.stats.fewestTaps = {{0, 5}, {2, 4}, {10, 0}};
    // The four endings below add up to the plays: 123 + 300 + 70 + 7 = 500.
    row.stats.plays = 500;
    row.stats.wins = 123;
    row.stats.fullBarLosses = 300;
    row.stats.fallenAttackerLosses = 70;
    row.stats.stuck = 7;
    const std::string line = app::ToCsv(row);
    auto back = app::FromCsv(line);
    ASSERT_TRUE(back) << line;
    // Writing the parsed row again compares every written column at once. A value lost in both
    // directions could slip through, which is why a few fields are also checked on their own.
    EXPECT_EQ(app::ToCsv(*back), line);
    EXPECT_EQ(back->file, row.file);
    EXPECT_EQ(back->stats.fewestTaps.size(), 3u);
    EXPECT_EQ(back->stats.mechanics.operators, "x/");

    // A row that was not measured carries an error text instead, and that text has to survive the
    // round trip too.
    row.stats.outcome = app::LevelStats::Outcome::NotWinnable;
    row.stats.error = "no winning order exists";
    auto failed = app::FromCsv(app::ToCsv(row));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->stats.error, row.stats.error);

    const std::string header = app::kStatsColumns;
    // Four refusals: the header read as a row, a line cut short, an empty line, and a full line
    // with an unknown outcome. The last is spliced from the good line: 9 is the length of
    // ",measured", so only that word is exchanged.
    for (const std::string& bad : {header, std::string("1,a.json,measured"), std::string(""),
                                   line.substr(0, line.find(",measured")) + ",guessed" +
                                       line.substr(line.find(",measured") + 9)})
        EXPECT_FALSE(app::FromCsv(bad)) << bad;
}

TEST(LevelStats, TheCommandPrintsTheTableAndWritesTheCsvAndTheCurve) {
    test_support::TempDir dir("level-stats");
    const fs::path csv = dir.path() / "levels.csv", png = dir.path() / "curve.png";
    // One good and one invalid level go in together, to show that the bad one does not keep the
    // other from being measured. Standard error is merged into the output, so one string holds all
    // messages.
    const auto run = test_support::RunProgram(
        std::string(COUNTERMARCH_BINARY) + " level-stats --plays 3 --jobs 2 --assets '" + kAssets.string() +
        "' --csv '" + csv.string() + "' --plot '" + png.string() + "' '" + (kFixtures / "sim" / "win.json").string() +
        "' '" + (kFixtures / "sim" / "invalid.json").string() + "' 2>&1");
    EXPECT_EQ(run.exitCode, 1) << run.out;  // the invalid level
    std::istringstream out(run.out);
    std::string header, first, second;
    std::getline(out, header);
    std::getline(out, first);
    std::getline(out, second);
    EXPECT_EQ(header.rfind("level  board", 0), 0u) << run.out;
    // All three random plays of win.json are won, hence the full share.
    EXPECT_NE(first.find("100.0%"), std::string::npos) << first;
    EXPECT_NE(second.find("invalid.json"), std::string::npos) << second;

    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, app::kStatsColumns);
    std::getline(in, line);
    auto row = app::FromCsv(line);
    ASSERT_TRUE(row) << line;
    EXPECT_EQ(row->stats.plays, 3);
    EXPECT_EQ(row->stats.wins, 3);
    EXPECT_EQ(row->stats.fewestTaps.size(), 3u);
    // The invalid level still gets its row, in the order of the command line, with the outcome
    // telling it apart.
    std::getline(in, line);
    row = app::FromCsv(line);
    ASSERT_TRUE(row) << line;
    EXPECT_EQ(row->stats.outcome, app::LevelStats::Outcome::Invalid);

    // Decoding the picture proves more than that a file exists: it has to be a readable PNG of the
    // expected width.
    auto picture = frontend::ReadPngFile(png.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1000);

    const auto unwritable = test_support::RunProgram(
        std::string(COUNTERMARCH_BINARY) + " level-stats --plays 1 --assets '" + kAssets.string() +
        "' --csv /nonexistent/folder/x.csv '" + (kFixtures / "sim" / "win.json").string() + "' 2>&1");
    // An output that cannot be written exits with 2, whereas an invalid level among the inputs
    // exits with 1.
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.out.find("--csv: cannot write /nonexistent/folder/x.csv"), std::string::npos)
        << unwritable.out;
}

// check-levels and level-stats read their level list, proofs and workers through one parser: each
// refusal is the same line in both, with the command's own name, and nothing runs.
TEST(LevelTools, TheListOptionsAreRefusedAlikeByBothCommands) {
    test_support::TempDir dir("level-run-options");
    fs::create_directories(dir.path() / "empty" / "config");
    // The list parses but names no level, which must be refused differently from the folder
    // "none", where the config file does not exist at all. The unnamed stream closes at the end of
    // the statement, so the text is on disk before the program runs.
    std::ofstream(dir.path() / "empty" / "config" / "level_config.json") << R"({"LevelSOList": []})";
    std::ofstream(dir.path() / "bad.csv") << "level,file\n";
    const std::string level = "'" + (kFixtures / "sim" / "win.json").string() + "'";
    struct Case {
        std::string arguments;
        std::string said;  // "CMD" stands for the command's name, "VERB" for what it does to a level
    };
    const Case cases[] = {
        {"--assets '" + (dir.path() / "none").string() + "'",
         "countermarch CMD: " + (dir.path() / "none" / "config" / "level_config.json").string() + ": "},
        {"--assets '" + (dir.path() / "empty").string() + "'", "countermarch CMD: no levels to VERB\n"},
        {"--proofs '" + (dir.path() / "bad.csv").string() + "' " + level,
         "countermarch CMD: --proofs: " + (dir.path() / "bad.csv").string() + " is not a level-stats CSV file\n"},
        {"--jobs 0 " + level, "--jobs: Value 0 not in range 1 to 1024"},
        {"--budget inf " + level, "--budget: \"inf\" is not a number of seconds above 0 and at most 1e+07"},
    };
    for (const auto& [command, verb] : {std::pair{"check-levels", "check"}, std::pair{"level-stats", "measure"}}) {
        for (const Case& c : cases) {
            std::string said = c.said;
            // The guard matters because some cases hold no placeholder, and replace throws when
            // given npos. One replacement is enough, as no case's text repeats a placeholder.
            if (auto at = said.find("CMD"); at != std::string::npos) said.replace(at, 3, command);
            if (auto at = said.find("VERB"); at != std::string::npos) said.replace(at, 4, verb);
            const auto run = test_support::RunProgram(std::string(COUNTERMARCH_BINARY) + " " + command + " " +
                                                      c.arguments + " 2>&1");
            EXPECT_EQ(run.exitCode, 2) << command << " " << c.arguments << "\n" << run.out;
            EXPECT_NE(run.out.find(said), std::string::npos) << command << " " << c.arguments << "\n" << run.out;
            // A level's result line begins with its number, so the absence of "level 1" shows that
            // the refusal came before any work.
            EXPECT_EQ(run.out.find("level 1"), std::string::npos) << run.out;
        }
    }
}

// The shipped curve measured in the suite: the winning orders docs/levels.csv holds are replayed (so
// every level is proven again) and one random play each stands for the 500 the table was made with;
// what the table says of each level's make-up must still be true. A quarter of the list per test.
class ShippedQuarter : public testing::TestWithParam<int> {};

TEST_P(ShippedQuarter, IsMeasuredAsTheDocsTableSays) {
    const fs::path docs = kAssets.parent_path() / "docs" / "levels.csv";
    std::string error;
    const auto table = app::ReadProofs(docs, error);
    ASSERT_TRUE(table) << error;
    ASSERT_EQ(table->size(), 100u);
    test_support::TempDir dir("shipped-stats");
    std::string files;
    // Quarter 0 covers levels 1 to 25 and quarter 3 covers 76 to 100, matching the zero-padded
    // file names such as level_076.json.
    for (int n = GetParam() * 25 + 1; n <= GetParam() * 25 + 25; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "level_%03d.json", n);
        files += " '" + (kAssets / "levels" / name).string() + "'";
    }
    const auto run = test_support::RunProgram(std::string(COUNTERMARCH_BINARY) + " level-stats --plays 1 --jobs 2 --assets '" +
                                              kAssets.string() + "' --proofs '" + docs.string() + "' --csv '" +
                                              (dir.path() / "now.csv").string() + "'" + files + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The fresh CSV is read by the same function as the docs table, so both are keyed by file in
    // the same way and can be looked up in each other.
    const auto now = app::ReadProofs(dir.path() / "now.csv", error);
    ASSERT_TRUE(now) << error;
    ASSERT_EQ(now->size(), 25u) << run.out;
    for (const auto& [file, stats] : *now) {
        // Must come before the lookup below, since at() throws on a file the table lacks.
        ASSERT_TRUE(table->count(file)) << file;
        const app::LevelStats& then = table->at(file);
        const app::LevelMechanics &a = stats.mechanics, &b = then.mechanics;
        // Compares eleven fields in one go. A field added to LevelMechanics goes unchecked until
        // it is named in both lists.
        EXPECT_EQ(std::tie(a.boardWidth, a.boardHeight, a.enemyWidth, a.enemyHeight, a.enemyHealth, a.soldiers,
                           a.colours, a.hidden, a.spawners, a.blocked, a.operators),
                  std::tie(b.boardWidth, b.boardHeight, b.enemyWidth, b.enemyHeight, b.enemyHealth, b.soldiers,
                           b.colours, b.hidden, b.spawners, b.blocked, b.operators))
            << file << ": docs/levels.csv is out of date (run level-stats again)";
        EXPECT_EQ(stats.gap, then.gap) << file;
        // The measured order may be shorter than the table's, but a longer one fails.
        EXPECT_LE(stats.fewestTaps.size(), then.fewestTaps.size()) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(LevelStats, ShippedQuarter, testing::Range(0, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             // The parameter is the quarter, so 1 gives "Levels26To50".
                             return "Levels" + std::to_string(info.param * 25 + 1) + "To" +
                                    std::to_string(info.param * 25 + 25);
                         });

// Every open cell of a level file has a way of open cells (neither blocked nor a spawner) to the exit row.
bool EveryOpenCellGetsOut(const nlohmann::json& level) {
    // Searches breadth first from the exit row inwards instead of once from each cell: whatever
    // the flood reaches has a way out, because steps between open cells work in both directions.
    const auto& lines = level["LevelSoldierDataColumn"];
    // The width is taken from the first line, so the level needs at least one line and all lines
    // the same length.
    const int h = static_cast<int>(lines.size()), w = static_cast<int>(lines[0]["LevelSoldierDataRowList"].size());
    auto open = [&](int x, int y) {
        const auto& item = lines[y]["LevelSoldierDataRowList"][x]["itemData"];
        // A cell without "close" counts as blocked, and one without "itemType" as a soldier.
        return !item.value("close", true) && item.value("itemType", "Soldier") != "SoldierSpawner";
    };
    std::vector<bool> seen(static_cast<size_t>(w * h));
    std::queue<std::pair<int, int>> todo;
    // The exit row is the last line, y = h - 1. Its open cells are out already and start the
    // flood.
    for (int x = 0; x < w; ++x)
        if (open(x, h - 1)) todo.push({x, h - 1}), seen[static_cast<size_t>((h - 1) * w + x)] = true;
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            // The bounds are tested first because both seen and open index with these coordinates.
            // In a board 3 wide, (2, 1) is element 1 * 3 + 2 = 5, but (3, 0) would wrongly land on
            // element 3, which is (0, 1).
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny * w + nx)] || !open(nx, ny))
                continue;
            // Marked when queued, not when taken out, so a cell with several open neighbours is
            // queued once.
            seen[static_cast<size_t>(ny * w + nx)] = true;
            todo.push({nx, ny});
        }
    }
    // An open cell the flood missed is walled in. A level with no open cell at all passes.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (open(x, y) && !seen[static_cast<size_t>(y * w + x)]) return false;
    return true;
}

// Lays out boards from 3x2 to 9x9 directly with LayOutLevel, so no search for a winning order is
// involved; these checks concern only the layout.
TEST(MakeLevel, ALayoutFollowsItsSeedAndItsKnobs) {
    auto knobs = [](uint64_t seed, int w, int h, int colours, int blocked, int spawners, double hidden) {
        app::LevelKnobs k;
        k.seed = seed;
        k.width = w;
        k.height = h;
        k.colours = colours;
        k.blocked = blocked;
        k.spawners = spawners;
        k.hiddenShare = hidden;
        k.enemyWidth = 3;
        k.enemyHeight = 2;
        k.operators = "+x-/";
        return k;
    };
    // The arguments are seed, width, height, colours, blocked, spawners and hidden share. The
    // fourth asks for 20 blocked cells out of 4 * 6 = 24, which puts pressure on the rule that
    // open cells keep a way out.
    const app::LevelKnobs cases[] = {
        knobs(1, 3, 2, 1, 0, 0, 0), knobs(2, 5, 5, 3, 4, 1, 0.2), knobs(3, 9, 9, 6, 12, 4, 0.5),
        knobs(4, 4, 6, 2, 20, 0, 0), knobs(5, 6, 6, 4, 0, 3, 1),
    };
    test_support::TempDir dir("make-level");
    for (const app::LevelKnobs& k : cases) {
        const std::string text = app::LayOutLevel(k, 40);
        // Equal knobs must give the same text byte for byte, while the next seed alone has to
        // change it.
        EXPECT_EQ(app::LayOutLevel(k, 40), text) << "seed " << k.seed;
        app::LevelKnobs other = k;
        ++other.seed;
        EXPECT_NE(app::LayOutLevel(other, 40), text) << "seed " << k.seed;

        // The game loads it, and it holds what the knobs asked for.
        const fs::path file = dir.path() / ("seed" + std::to_string(k.seed) + ".json");
        std::ofstream(file) << text;
        Corvane::SO::ContentLoader loader;
        auto level = loader.LoadGameLevelData(file);
        ASSERT_TRUE(level) << level.error;
        const app::LevelMechanics m = app::MechanicsOf(*level.asset);
        EXPECT_EQ(m.boardWidth, k.width);
        EXPECT_EQ(m.boardHeight, k.height);
        EXPECT_EQ(m.colours, k.colours) << "seed " << k.seed;
        EXPECT_EQ(m.spawners, k.spawners) << "seed " << k.seed;
        EXPECT_LE(m.blocked, k.blocked) << "seed " << k.seed;  // only where every open cell keeps a way out
        EXPECT_EQ(m.enemyHealth, 40);
        EXPECT_EQ(m.enemyWidth * m.enemyHeight, 6);
        // Only the two ends of the share are certain enough to check: 0 hides nobody and 1 must
        // hide somebody. Shares in between are not compared with a count.
        if (k.hiddenShare == 0) {
            EXPECT_EQ(m.hidden, 0);
        }
        if (k.hiddenShare == 1) {
            EXPECT_GT(m.hidden, 0);
        }

        const nlohmann::json json = nlohmann::json::parse(text);
        EXPECT_TRUE(EveryOpenCellGetsOut(json)) << text;
        // Threes of every colour, counting the spawners' queues.
        std::map<int, int> perColour;
        for (const auto& line : json["LevelSoldierDataColumn"])
            for (const auto& cell : line["LevelSoldierDataRowList"]) {
                const auto& item = cell["itemData"];
                // Blocked cells hold no soldier to count. Leaving here also means the const
                // operator[] below, which needs its key to exist, is not used on them.
                if (item.value("close", true)) continue;
                if (item["itemType"] == "Soldier") ++perColour[item["soldierData"]["materialIndex"].get<int>()];
                if (item["itemType"] == "SoldierSpawner")
                    for (const auto& queued : item["soldierSpawnerData"]["SpawnitemDataList"])
                        ++perColour[queued["soldierData"]["materialIndex"].get<int>()];
            }
        // A colour's total on the board and in the queues together has to divide by three; either
        // part alone need not.
        for (auto [colour, count] : perColour) EXPECT_EQ(count % 3, 0) << "seed " << k.seed << " colour " << colour;
        // A spawner refills only a cell whose soldier left: each faces a soldier of its own.
        const auto& lines = json["LevelSoldierDataColumn"];
        std::set<std::pair<int, int>> fed;
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x) {
                const auto& item = lines[y]["LevelSoldierDataRowList"][x]["itemData"];
                if (item.value("close", true) || item["itemType"] != "SoldierSpawner") continue;
                const std::string d = item["soldierSpawnerData"]["Direction"];
                // Each comparison adds 0 or 1, so a spawner at (2, 1) facing "Left" feeds (1, 1).
                // "Up" raises y, towards the exit row.
                const int fx = x + (d == "Right") - (d == "Left"), fy = y + (d == "Up") - (d == "Down");
                // A spawner facing off the board has to end the test here, before its target is
                // used as an index.
                ASSERT_TRUE(fx >= 0 && fy >= 0 && fx < k.width && fy < k.height) << text;
                const auto& target = lines[fy]["LevelSoldierDataRowList"][fx]["itemData"];
                EXPECT_FALSE(target.value("close", true)) << text;
                // The default is empty here, so a target that does not state its type fails
                // instead of passing as a soldier.
                EXPECT_EQ(target.value("itemType", ""), "Soldier") << text;
                // insert reports false for a cell already in the set, so two spawners feeding the
                // same cell fail.
                EXPECT_TRUE(fed.insert({fx, fy}).second) << text;
            }
    }
}

TEST(MakeLevel, KnobsThatMakeNoSenseAreRefused) {
    // Each case spoils the default knobs in a single respect and names the option the refusal must
    // begin with. Too many colours for a tiny board is blamed on --colours, not on --size.
    const struct {
        void (*change)(app::LevelKnobs&);
        const char* says;
    } cases[] = {
        {[](app::LevelKnobs& k) { k.width = 21; }, "--size"},
        {[](app::LevelKnobs& k) { k.height = 1; }, "--size"},
        {[](app::LevelKnobs& k) { k.colours = 7; }, "--colours"},
        {[](app::LevelKnobs& k) { k.colours = 6, k.width = 2, k.height = 2; }, "--colours"},
        {[](app::LevelKnobs& k) { k.hiddenShare = -0.1; }, "--hidden"},
        {[](app::LevelKnobs& k) { k.targetWinShare = 1.5; }, "--target-win-share"},
        {[](app::LevelKnobs& k) { k.enemyWidth = 0; }, "--enemies"},
        {[](app::LevelKnobs& k) { k.blocked = 21; }, "--blocked"},
        {[](app::LevelKnobs& k) { k.operators = "x"; }, "--operators"},
        {[](app::LevelKnobs& k) { k.operators = "+%"; }, "--operators"},
    };
    // The defaults have to pass, or the refusals below could stem from something other than the
    // changed knob.
    EXPECT_FALSE(app::CheckKnobs(app::LevelKnobs{}));
    for (const auto& c : cases) {
        app::LevelKnobs k;
        c.change(k);
        auto problem = app::CheckKnobs(k);
        ASSERT_TRUE(problem) << c.says;
        EXPECT_EQ(problem->rfind(c.says, 0), 0u) << *problem;
        // MakeLevel has to refuse the same knobs itself, so a caller that skips CheckKnobs gets no
        // level either.
        EXPECT_FALSE(app::MakeLevel(k, nullptr).ok) << c.says;
    }
}

TEST(MakeLevel, TheLevelItMakesIsProvenWinnable) {
    app::LevelKnobs k;
    k.seed = 11;
    k.width = 3;
    k.height = 2;
    k.colours = 1;
    k.fill = 1.0;
    k.plays = 4;
    k.targetWinShare = 0.5;
    k.assetsDir = kAssets;
    const app::MadeLevel made = app::MakeLevel(k, nullptr);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_GT(made.enemyHealth, 1);  // tuned above the weakest
    EXPECT_GE(made.winShare, 0.5);
    test_support::TempDir dir("make-level");
    const fs::path file = dir.path() / "made.json";
    std::ofstream(file) << made.json;
    app::LevelCheckOptions options;
    options.assetsDir = kAssets;
    // The level is proven again from the written file by CheckLevel, so the test does not rest on
    // the maker's own verdict.
    EXPECT_EQ(app::CheckLevel(file, options).outcome, app::LevelCheck::Outcome::Winnable);
}

TEST(WorkerPool, ReportsComeInJobOrderAndALostWorkerFails) {
    // One worker is the plain case. Three let jobs overtake each other and allow one to be lost,
    // yet the reports must arrive in the same order.
    for (size_t workers : {size_t(1), size_t(3)}) {
        std::vector<size_t> order;
        std::vector<app::WorkerReport> reports;
        app::RunInWorkers(
            6, workers,
            [workers](size_t i) {
                // Job 0 sleeps 120 ms and job 5 only 20 ms. _exit ends the whole process it is
                // called in, so job 2 is given up only when there are several workers; with one it
                // reports like the rest.
                if (workers > 1) {
                    ::usleep(static_cast<useconds_t>((6 - i) * 20000));  // the later jobs finish first
                    if (i == 2) ::_exit(3);
                }
                app::WorkerReport r;
                r.out = std::string(100000, static_cast<char>('a' + i));  // more than a pipe holds
                r.err = "job " + std::to_string(i);
                // Job 4 fails by its own account and must keep its output, unlike job 2, which
                // never gets to report.
                r.failed = i == 4;
                return r;
            },
            [&](size_t i, const app::WorkerReport& r) {
                order.push_back(i);
                reports.push_back(r);
            });
        // Has to stop the test on a mismatch, because the loop below indexes six reports.
        ASSERT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
        for (size_t i = 0; i < 6; ++i) {
            // A lost worker still yields a report in its place, marked failed and without output,
            // and the jobs after it are reported as usual.
            if (workers > 1 && i == 2) {
                EXPECT_TRUE(reports[i].failed);
                EXPECT_TRUE(reports[i].out.empty());
                continue;
            }
            EXPECT_EQ(reports[i].out, std::string(100000, static_cast<char>('a' + i)));
            EXPECT_EQ(reports[i].err, "job " + std::to_string(i));
            EXPECT_EQ(reports[i].failed, i == 4);
        }
    }
}

}  // namespace
