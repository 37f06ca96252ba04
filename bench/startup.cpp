// Start-up of the headless commands, each run as a whole process from its start to its exit, side by
// side in one run with a C++ program that does nothing (the goal: `countermarch sim --help` and a sim of
// level 1 at most twice the empty program). A sim of level 1 that ends once its board is up splits the
// start (assets, the three scenes, the level's set-up) from the play.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end with its output thrown away; false when it could not run or failed.
bool RunToEnd(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Run(benchmark::State& state, const std::vector<std::string>& command) {
    for (auto _ : state)
        if (!RunToEnd(command)) {
            state.SkipWithError("the command did not run to a success");
            break;
        }
}

const std::string kLevel1 = std::string(COUNTERMARCH_SOURCE_ASSETS) + "/levels/level_001.json";

void BM_EmptyProgram(benchmark::State& state) { Run(state, {COUNTERMARCH_EMPTY_PROGRAM}); }
void BM_SimHelp(benchmark::State& state) { Run(state, {COUNTERMARCH_PROGRAM, "sim", "--help"}); }
void BM_SimLevel1Start(benchmark::State& state) {
    Run(state, {COUNTERMARCH_PROGRAM, "sim", "--level", kLevel1, "--max-seconds", "1.3"});
}
void BM_SimLevel1(benchmark::State& state) {
    Run(state, {COUNTERMARCH_PROGRAM, "sim", "--level", kLevel1, "--taps", "0,0 1,0 2,0", "--tap-gap", "1"});
}

BENCHMARK(BM_EmptyProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimHelp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimLevel1Start)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimLevel1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
