/*
 * Gets winning taps by forking a child that execs the level checker, capturing its standard output
 * through a pipe, and matching the captured text line by line. FindWinningTaps reads the pipe to
 * its end, then reaps the child, and only then hands the text to ParseCheckLevelsOutput. The
 * parser takes any stream, so it depends on neither the process nor the pipe.
 */
#include "tools/soak/soak_solutions.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "tools/sim/sim_options.h"

namespace app {

std::map<int, LevelSolution> ParseCheckLevelsOutput(std::istream& in) {
    // Captures the level number, the gap and the tap list. The tap count must be present but is
    // not captured, so the list itself decides how many taps there are.
    static const std::regex line(R"(^level (\d+) \(.*\): winnable in \d+ taps at gap ([0-9.]+) s: (.*)$)");
    std::map<int, LevelSolution> out;
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        const int number = std::atoi(m[1].str().c_str());
        std::string error;
        auto taps = ParseTaps(m[3].str(), error);
        // A line that matches but has number 0, taps that do not parse or an empty list is dropped
        // like a foreign line.
        if (number < 1 || !taps || taps->empty()) continue;
        // Printed numbers start at 1 and keys at 0: "level 12 (a.json): winnable in 2 taps at gap
        // 1.5 s: 3,4 5,6" is stored under 11 with gap 1.5. A repeated number replaces the earlier
        // entry.
        out[number - 1] = LevelSolution{std::move(*taps), std::stof(m[2].str())};
    }
    return out;
}

std::map<int, LevelSolution> FindWinningTaps(const std::filesystem::path& executable,
                                             const std::filesystem::path& assetsDir,
                                             const std::vector<std::filesystem::path>& files,
                                             std::string& error) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        error = "cannot run the level checker (no pipe)";
        return {};
    }
    // The list's entries are data: after "--" none of them can be taken for an option of the checker.
    std::vector<std::string> arguments = {executable.string(), "check-levels", "--assets",
                                          assetsDir.string(), "--"};
    for (const auto& file : files) arguments.push_back(file.string());
    // These pointers refer into the strings of arguments, which must not change from here until
    // execv; the list ends with the null that execv requires.
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        error = "cannot run the level checker (no process)";
        return {};
    }
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // The checker's own complaints about a level reach the terminal; its verdicts come down the pipe.
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    // Drains the pipe before waitpid: a child with more output than the pipe holds would block in
    // its write while the parent waited for its exit. Read returns 0 only once every write end is
    // closed, which is why the parent has closed its own.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // 127 is what the child returns when execv fails. Death by a signal and status 2 also count as
    // not run; other exit codes, non-zero ones included, still have their output parsed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 2) {
        error = "the level checker did not run (" + arguments[0] + " check-levels)";
        return {};
    }
    std::istringstream in(text);
    return ParseCheckLevelsOutput(in);
}

}  // namespace app
