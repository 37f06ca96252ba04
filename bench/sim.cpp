// The headless game's speed: a shipped level played to its win with the checker's taps, reported as game
// seconds simulated per wall second (the x_real_time counter; the goal is at least 500), with and without
// the trace being written; check-levels over every shipped level on two workers (the goal is at most
// 30 s); and level-stats over every shipped level with 500 random plays each (the goal is at most 120 s).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/paths.h"
#include "platform/log.h"
#include "tools/check_levels/check_levels_command.h"
#include "tools/shared/level_list.h"
#include "tools/shared/winning_taps.h"
#include "tools/sim/sim_runner.h"
#include "tools/sim/sim_session.h"
#include "tools/level_stats/level_stats_command.h"

namespace {

namespace fs = std::filesystem;

fs::path Assets() { return app::FindAssetsDir(nullptr).value_or(fs::path("assets")); }

fs::path ShippedLevel(int number) {
    std::string error;
    auto levels = app::ListedLevels(Assets() / "config" / "level_config.json", error);
    return number >= 1 && static_cast<size_t>(number) <= levels.size()
               ? levels[static_cast<size_t>(number) - 1]
               : fs::path();
}

// The checker's winning taps for a level, found once.
const app::LevelCheck& Proof(int number) {
    static std::map<int, app::LevelCheck> proofs;
    auto it = proofs.find(number);
    if (it == proofs.end()) {
        app::LevelCheckOptions options;
        options.assetsDir = Assets();
        it = proofs.emplace(number, app::CheckLevel(ShippedLevel(number), options)).first;
    }
    return it->second;
}

void PlayLevel(benchmark::State& state, bool traced) {
    const int number = static_cast<int>(state.range(0));
    const app::LevelCheck& proof = Proof(number);
    if (proof.outcome != app::LevelCheck::Outcome::Winnable) {
        state.SkipWithError("the level has no winning order");
        return;
    }
    double gameSeconds = 0;
    size_t lines = 0;
    for (auto _ : state) {
        app::SimOptions options;
        options.assetsDir = Assets();
        options.levelFile = ShippedLevel(number);
        options.taps = proof.taps;
        options.tapGap = proof.gap;
        options.realServices = false;
        app::TraceSink sink;
        std::ostringstream trace;
        if (traced) sink = [&](const app::TraceLine& line) { trace << line.text << '\n'; };
        app::SimSession session(options, sink);
        std::string error;
        if (!session.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        app::PlayTaps(session, proof.taps);
        if (session.result() != app::SimResult::Won) state.SkipWithError("the replay did not win");
        gameSeconds += session.gameSeconds();
        const std::string text = trace.str();
        lines += static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    if (traced)
        state.counters["trace_lines"] =
            benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}

void BM_SimShippedLevel(benchmark::State& state) { PlayLevel(state, false); }
void BM_SimShippedLevelTraced(benchmark::State& state) { PlayLevel(state, true); }

BENCHMARK(BM_SimShippedLevel)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimShippedLevelTraced)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// check-levels on every shipped level with `jobs` workers and that search: whether every level passed,
// and what it printed.
bool CheckShipped(size_t jobs, app::LevelCheckOptions::Branching branching, std::string& lines) {
    app::CheckLevelsArguments arguments;
    arguments.assetsDir = Assets();
    arguments.jobs = jobs;
    arguments.branching = branching;
    std::ostringstream out, err;
    const bool passed = app::RunCheckLevels(arguments, out, err) == 0;
    lines = out.str();
    return passed;
}

// check-levels on every shipped level with two workers: the search in one process per level (forked:
// 0) against the forked search that tries every tap in a child process (forked: 1), the reference.
void BM_CheckLevelsShipped(benchmark::State& state) {
    const bool forked = state.range(1) != 0;
    static std::string lines[2];  // what each search printed, which must agree line for line
    for (auto _ : state)
        if (!CheckShipped(static_cast<size_t>(state.range(0)),
                          forked ? app::LevelCheckOptions::Branching::Fork : app::LevelCheckOptions::Branching::Replay,
                          lines[forked ? 1 : 0]))
            state.SkipWithError("a shipped level did not pass");
    if (!lines[0].empty() && !lines[1].empty() && lines[0] != lines[1])
        state.SkipWithError("the two searches found different orders");
}
BENCHMARK(BM_CheckLevelsShipped)
    ->ArgsProduct({{2}, {0, 1}})
    ->ArgNames({"jobs", "forked"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same two searches run in turn, one of each per round, so that both see the machine as it is at
// that moment (on a shared machine the speed can drift by half within a minute, which the two runs one
// after the other above take as a difference between the searches): the medians of each and the ratio
// of the forked search's time to the one-process search's.
void BM_CheckLevelsShippedInTurn(benchmark::State& state) {
    std::vector<double> oneProcess, forked;
    // The milliseconds one search takes, or a negative number when a level did not pass.
    auto timed = [](app::LevelCheckOptions::Branching branching, std::string& lines) {
        const auto start = std::chrono::steady_clock::now();
        const bool passed = CheckShipped(2, branching, lines);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return passed ? ms : -1.0;
    };
    for (auto _ : state) {
        std::string linesA, linesB;
        const double a = timed(app::LevelCheckOptions::Branching::Replay, linesA);
        const double b = timed(app::LevelCheckOptions::Branching::Fork, linesB);
        if (a < 0 || b < 0) {
            state.SkipWithError("a shipped level did not pass");
            return;
        }
        if (linesA != linesB) {
            state.SkipWithError("the two searches found different orders");
            return;
        }
        oneProcess.push_back(a);
        forked.push_back(b);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::vector<double> ratios;
    for (size_t i = 0; i < oneProcess.size(); ++i) ratios.push_back(forked[i] / oneProcess[i]);
    state.counters["one_process_ms"] = median(oneProcess);
    state.counters["forked_ms"] = median(forked);
    state.counters["times_faster"] = median(ratios);
}
BENCHMARK(BM_CheckLevelsShippedInTurn)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 20 x 20 board (the largest a level may be) checked in this process: the time, and the peak
// resident memory of the process (the whole search lives in it), against the forked search's.
void BM_CheckLevel20x20(benchmark::State& state) {
    const bool forked = state.range(0) != 0;
    const fs::path level = fs::path(COUNTERMARCH_BENCH_LEVELS) / "random_20x20.json";
    app::LevelCheck check;
    for (auto _ : state) {
        app::LevelCheckOptions options;
        options.assetsDir = Assets();
        options.branching =
            forked ? app::LevelCheckOptions::Branching::Fork : app::LevelCheckOptions::Branching::Replay;
        check = app::CheckLevel(level, options);
    }
    if (check.outcome != app::LevelCheck::Outcome::Winnable) state.SkipWithError("the board was not won");
    state.counters["states"] = check.states;
    state.counters["game_s"] = check.simulatedSeconds;
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    state.counters["peak_MiB"] = static_cast<double>(self.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CheckLevel20x20)->Arg(0)->Arg(1)->ArgName("forked")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// level-stats on every shipped level, 500 random plays each, on two workers (the goal is at most 120 s):
// with the checker's search (proofs: 0), and with the proofs docs/levels.csv holds (proofs: 1).
void BM_LevelStatsShipped(benchmark::State& state) {
    for (auto _ : state) {
        app::LevelStatsArguments arguments;
        arguments.assetsDir = Assets();
        arguments.jobs = static_cast<size_t>(state.range(0));
        if (state.range(1) != 0) arguments.proofs = fs::path(COUNTERMARCH_SOURCE_DIR) / "docs" / "levels.csv";
        std::ostringstream out, err;
        if (app::RunLevelStats(arguments, out, err) != 0) state.SkipWithError("a shipped level was not measured");
    }
}
BENCHMARK(BM_LevelStatsShipped)
    ->ArgsProduct({{2}, {0, 1}})
    ->ArgNames({"jobs", "proofs"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// check-levels on every shipped level replaying the proofs of docs/levels.csv (what the test suite
// does, one level at a time there), after the six-screen reach check.
void BM_CheckLevelsShippedProofs(benchmark::State& state) {
    for (auto _ : state) {
        app::CheckLevelsArguments arguments;
        arguments.assetsDir = Assets();
        arguments.jobs = static_cast<size_t>(state.range(0));
        arguments.proofs = fs::path(COUNTERMARCH_SOURCE_DIR) / "docs" / "levels.csv";
        std::ostringstream out, err;
        if (app::RunCheckLevels(arguments, out, err) != 0) state.SkipWithError("a shipped level did not pass");
    }
}
BENCHMARK(BM_CheckLevelsShippedProofs)->Arg(2)->ArgName("jobs")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The checker's worst case: a 4 x 4 board before a 20 x 20 enemy grid at the int limit, at the default
// budget. The budget bounds the work, so the search stops long before its game seconds are spent.
void BM_CheckLevelHeavyScene(benchmark::State& state) {
    const fs::path level = fs::path(COUNTERMARCH_SOURCE_DIR) / "tests" / "fixtures" / "levels" / "heavy_enemies.json";
    app::LevelCheck check;
    for (auto _ : state) {
        app::LevelCheckOptions options;
        options.assetsDir = Assets();
        check = app::CheckLevel(level, options);
    }
    if (!check.workSpent) state.SkipWithError("the search did not stop at its budget of work");
    state.counters["game_s"] = check.simulatedSeconds;
    state.counters["objects"] = static_cast<double>(check.sceneObjects);
}
BENCHMARK(BM_CheckLevelHeavyScene)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
