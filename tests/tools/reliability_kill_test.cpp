// Kills that lose nothing: `countermarch sim` plays two levels with a save file and is killed with
// SIGKILL at ten seeded moments of its run. After each kill the save file opens without a warning and
// holds exactly what the trace last reported as saved (or nothing, before the first save); the one write
// that may have been under way when the kill came is allowed to have landed too. A save file that is
// damaged when the game starts (random bytes, a database cut short) is moved aside with one warning and
// the game plays on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/save/sqlite_save_store.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_options.h"
#include "tools/soak/soak_solutions.h"

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

// The soak levels of the fixtures (kept apart from the shipped ones, which change as the game is tuned).
const fs::path kLevels = fs::path(COUNTERMARCH_FIXTURES) / "reliability" / "levels";

// The winning taps of the first two soak levels, as the level checker printed them, and the first
// level's gap (the one that must win: the second is a bonus).
struct Script {
    std::string taps;
    std::string gap = "2.0";
};

Script FirstLevelsScript() {
    std::ifstream in(kLevels / "solutions.txt");
    auto solutions = app::ParseCheckLevelsOutput(in);
    std::vector<engine::Int2> taps;
    Script script;
    for (int level : {0, 1}) {
        auto it = solutions.find(level);
        if (it == solutions.end()) continue;
        taps.insert(taps.end(), it->second.taps.begin(), it->second.taps.end());
        if (level == 0) script.gap = std::to_string(it->second.gap);
    }
    script.taps = app::FormatTaps(taps);
    return script;
}

// `countermarch sim` on the soak levels: the first one, then the next-level button and the second.
std::vector<std::string> SimArguments(const fs::path& save, const fs::path& trace,
                                      const char* then = "next") {
    const Script script = FirstLevelsScript();
    return {COUNTERMARCH_BINARY,
            "sim",
            "--level-config",
            (kLevels / "level_config.json").string(),
            "--save",
            save.string(),
            "--trace",
            trace.string(),
            "--then",
            then,
            "--taps",
            script.taps,
            "--tap-gap",
            script.gap,
            "--seed",
            "7",
            "--max-seconds",
            "90"};
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Remote values from the environment would change the run.
        ::unsetenv("COUNTERMARCH_REMOTE_CONFIG");
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

int Wait(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

using Store = std::map<std::string, std::string>;  // key -> "type value"

struct Save {
    std::string key, text;
};

// The `save` lines of a trace, in order; a last line cut short by a kill is not one.
std::vector<Save> TracedSaves(const fs::path& trace, bool* ended = nullptr) {
    std::vector<Save> saves;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // no newline after it: the kill cut it
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded()) continue;
        if (ended && e.value("event", "") == "end") *ended = true;
        if (e.value("event", "") != "save") continue;
        engine::SaveValue value;
        const std::string type = e["type"];
        if (type == "bool")
            value = e["value"].get<bool>();
        else if (type == "int")
            value = e["value"].get<int32_t>();
        else
            value = e["value"].get<float>();
        saves.push_back({e["key"], type + " " + engine::SaveValueText(value)});
    }
    return saves;
}

Store Apply(const std::vector<Save>& saves, size_t count) {
    Store store;
    for (size_t i = 0; i < count && i < saves.size(); ++i) store[saves[i].key] = saves[i].text;
    return store;
}

std::string Describe(const Store& store) {
    std::string out;
    for (const auto& [key, text] : store) out += "  " + key + " " + text + "\n";
    return out.empty() ? "  (empty)\n" : out;
}

// Opens the save file as the next launch would; the warnings it gave and what it holds.
Store OpenSave(const fs::path& save, int& warnings, std::string& firstWarning) {
    engine::LogCapture log;
    Store store;
    {
        engine::SqliteSaveStore opened(save);
        for (const auto& entry : opened.Keys())
            store[entry.key] = std::string(engine::SaveTypeName(entry.type)) + " " + entry.value;
    }
    warnings = log.Count(engine::LogLevel::Warning);
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Warning && firstWarning.empty()) firstWarning = line.text;
    return store;
}

class Kills : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::SetStderrEnabled(true); }
};

TEST_F(Kills, TenKillsLeaveTheSaveAsTheTraceLastReportedIt) {
    ASSERT_FALSE(FirstLevelsScript().taps.empty()) << "no winning taps in the solutions fixture";
    const test_support::TempDir scratch("reliability-kills");
    const fs::path& dir = scratch.path();

    // The whole run once, uninterrupted: its saves are the sequence every killed run is a prefix of.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Spawn(SimArguments(dir / "whole.db", dir / "whole.jsonl"))), 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bool ended = false;
    const std::vector<Save> whole = TracedSaves(dir / "whole.jsonl", &ended);
    ASSERT_TRUE(ended) << "the uninterrupted run did not end";
    ASSERT_GE(whole.size(), 4u);
    bool levelWon = false;
    for (const auto& s : whole) levelWon = levelWon || (s.key == "playedLevelCount" && s.text == "int 1");
    EXPECT_TRUE(levelWon) << "the first level was not won; the run saves too little to test";

    std::mt19937 rng(2024);
    for (int k = 0; k < 10; ++k) {
        // The k-th tenth of the run, at a seeded point inside it.
        const double at = wall * (k + std::uniform_real_distribution<double>(0.05, 0.95)(rng)) / 10.0;
        SCOPED_TRACE("kill " + std::to_string(k + 1) + " after " + std::to_string(at) + " s");
        const fs::path save = dir / ("kill" + std::to_string(k) + ".db");
        const fs::path trace = dir / ("kill" + std::to_string(k) + ".jsonl");
        const pid_t child = Spawn(SimArguments(save, trace));
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        ::kill(child, SIGKILL);
        Wait(child);

        int warnings = 0;
        std::string firstWarning;
        const Store stored = OpenSave(save, warnings, firstWarning);
        EXPECT_EQ(warnings, 0) << firstWarning;

        const std::vector<Save> reported = TracedSaves(trace);
        ASSERT_LE(reported.size(), whole.size());
        for (size_t i = 0; i < reported.size(); ++i)
            ASSERT_EQ(reported[i].key + " " + reported[i].text, whole[i].key + " " + whole[i].text)
                << "save " << i << " differs from the uninterrupted run";
        const Store expected = Apply(whole, reported.size());
        // The trace reports a write once it is committed, so the file may be ahead of it by the writes of one
        // committed batch whose lines the kill cut off (a level result is one batch of a few keys), never
        // behind it. More than that means trace lines written before the kill were lost.
        constexpr size_t kLargestBatch = 8;
        bool consistent = false;
        for (size_t j = reported.size(); j <= std::min(whole.size(), reported.size() + kLargestBatch); ++j)
            consistent = consistent || stored == Apply(whole, j);
        EXPECT_TRUE(consistent)
            << "(trace lines written before the kill were lost unless the trace is flushed with each save "
               "line)\n"
            << reported.size() << " saves reported; the file holds\n"
            << Describe(stored) << "but the trace last reported\n"
            << Describe(expected);
    }
}

// A save file damaged before the game starts is moved aside with one warning, and the run plays on.
TEST_F(Kills, ADamagedSaveFileIsMovedAsideAndTheGamePlaysOn) {
    const test_support::TempDir scratch("reliability-damaged");
    const fs::path& dir = scratch.path();
    // A real save, cut to its first half: the database's own pages no longer add up.
    ASSERT_EQ(Wait(Spawn(SimArguments(dir / "good.db", dir / "good.jsonl", "none"))), 0);
    std::string good;
    {
        std::ifstream in(dir / "good.db", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        good = s.str();
    }
    ASSERT_GT(good.size(), 1024u);
    std::mt19937 rng(99);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(rng());

    // Named with --save, random bytes may be anyone's file: it is left alone and the game plays on in
    // memory. A save of ours cut short is moved aside.
    struct Damage {
        const char* name;
        std::string bytes;
        bool movedAside;
    };
    for (const Damage& damage : {Damage{"random bytes", noise, false},
                                 Damage{"truncated database", good.substr(0, good.size() / 2), true}}) {
        SCOPED_TRACE(damage.name);
        const fs::path caseDir = dir / (damage.name[0] == 'r' ? "random" : "truncated");
        fs::create_directories(caseDir);
        const fs::path save = caseDir / "save.db";
        std::ofstream(save, std::ios::binary) << damage.bytes;
        ASSERT_EQ(Wait(Spawn(SimArguments(save, caseDir / "trace.jsonl", "none"))), 0);

        int saveWarnings = 0;
        bool completed = false;
        std::ifstream in(caseDir / "trace.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto e = nlohmann::json::parse(line, nullptr, false);
            if (e.is_discarded()) continue;
            if (e.value("event", "") == "log" && e.value("level", "") == "warning" &&
                e.value("text", "").find("Save file") != std::string::npos)
                ++saveWarnings;
            if (e.value("event", "") == "level_completed") completed = true;
        }
        EXPECT_EQ(saveWarnings, 1);
        EXPECT_TRUE(completed) << "the game did not play on to win the first level";
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(caseDir))
            if (entry.path().filename().string().rfind("save.db.corrupt-", 0) == 0 &&
                entry.path().string().find("-wal") == std::string::npos)
                ++aside;
        EXPECT_EQ(aside, damage.movedAside ? 1 : 0);
        if (!damage.movedAside) {
            std::ifstream kept(save, std::ios::binary);
            std::stringstream bytes;
            bytes << kept.rdbuf();
            EXPECT_EQ(bytes.str(), damage.bytes);
            continue;
        }
        // The fresh store holds the run's progress.
        int warnings = 0;
        std::string firstWarning;
        const Store stored = OpenSave(save, warnings, firstWarning);
        EXPECT_EQ(warnings, 0) << firstWarning;
        EXPECT_EQ(stored.count("notFirstOpen"), 1u) << Describe(stored);
    }
}

}  // namespace
}  // namespace reliability_test
