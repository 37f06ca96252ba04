/*
 * Checks level files for being winnable, or losable when seekLoss is set, and turns the outcomes
 * into printed lines and an exit code. RunCheckLevels takes its files from the arguments or, when
 * none are given, from ListedLevels. With more than one job it forks a worker per level, and the
 * worker sends the Report made by CheckOne back through a pipe as text. With one job, or when no
 * worker can be started, CheckOne runs in the calling process instead. Finished reports wait in a
 * slot per level until the earlier ones are printed.
 */
#include "app/check_levels_command.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/paths.h"
#include "app/sim_options.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string GapText(float gap) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(gap));
    return text;
}

// The result of one level. done only means the slot is ready to print and is set for failed checks
// too; failed is what decides the exit code.
struct Report {
    bool done = false;
    bool failed = false;
    std::string out;  // the level's line
    std::string err;  // notes for the error stream
};

Report CheckOne(size_t i, const fs::path& file, const LevelCheckOptions& options,
                const CheckLevelsArguments& arguments) {
    const LevelCheck check = CheckLevel(file, options);
    Report r;
    r.done = true;
    std::ostringstream out;
    out << "level " << (i + 1) << " (" << file.string() << "): ";
    switch (check.outcome) {
        case LevelCheck::Outcome::Winnable:
            out << (arguments.seekLoss ? "losable in " : "winnable in ") << check.taps.size()
                << " taps at gap " << GapText(check.gap) << " s: " << FormatTaps(check.taps) << "\n";
            break;
        case LevelCheck::Outcome::NotWinnable:
            out << (arguments.seekLoss ? "NOT losable" : "NOT winnable") << " (searched " << check.states
                << " states)\n";
            // A search cut off by its budget still counts as a failure; the note tells it apart
            // from one that ran out of states.
            if (check.budgetSpent)
                r.err = "level " + std::to_string(i + 1) + ": the search stopped at its budget of " +
                        std::to_string(static_cast<long>(arguments.budgetSeconds)) + " game seconds\n";
            r.failed = true;
            break;
        case LevelCheck::Outcome::Invalid:
            out << check.error << "\n";
            r.failed = true;
            break;
    }
    r.out = out.str();
    return r;
}

// A pipe may take only part of the text or be interrupted by a signal, so writing resumes from the
// bytes already accepted. Any other error ends the loop without a report.
void WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

// Reads until end of file, which a pipe reports only once every copy of its write end is closed.
// The parent therefore has to close its own copy after the fork.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

}  // namespace

// Entries are resolved against the folder of the config file: "../levels/a.json" in assets/config
// becomes assets/levels/a.json. An empty list is not an error here; the caller rejects it
// separately.
std::vector<fs::path> ListedLevels(const fs::path& levelConfigFile, std::string& error) {
    std::vector<fs::path> out;
    std::ifstream in(levelConfigFile);
    if (!in) {
        error = levelConfigFile.string() + ": cannot be read";
        return out;
    }
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // test turns into an error text.
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.is_object() || !config.contains("LevelSOList") ||
        !config["LevelSOList"].is_array()) {
        error = levelConfigFile.string() + ": $.LevelSOList: expected a list of level files";
        return out;
    }
    for (const auto& entry : config["LevelSOList"]) {
        if (!entry.is_string()) {
            error = levelConfigFile.string() + ": $.LevelSOList: every entry is a level file name";
            return {};
        }
        out.push_back((levelConfigFile.parent_path() / entry.get<std::string>()).lexically_normal());
    }
    return out;
}

// Returns 0 when no printed level failed, 1 when at least one did, and 2 when there was nothing to
// check or the level list could not be used.
int RunCheckLevels(const CheckLevelsArguments& arguments, std::ostream& out, std::ostream& err) {
    fs::path assets = arguments.assetsDir;
    if (assets.empty())
        if (auto shipped = FindAssetsDir(nullptr)) assets = *shipped;
    std::vector<fs::path> files;
    if (arguments.files.empty()) {
        std::string error;
        files = ListedLevels(assets / "config" / "level_config.json", error);
        if (!error.empty()) {
            err << "countermarch check-levels: " << error << "\n";
            return 2;
        }
    } else {
        for (const auto& f : arguments.files) files.emplace_back(f);
    }
    if (files.empty()) {
        err << "countermarch check-levels: no levels to check\n";
        return 2;
    }

    LevelCheckOptions options;
    options.assetsDir = assets;
    options.budgetSeconds = arguments.budgetSeconds;
    options.seekLoss = arguments.seekLoss;

    // Levels are checked by worker processes, a few at a time; their lines are printed in level order.
    const size_t jobs = std::max<size_t>(1, std::min<size_t>(arguments.jobs, files.size()));
    std::vector<Report> reports(files.size());
    std::map<pid_t, std::pair<size_t, int>> running;  // worker -> (level, read end of its pipe)
    size_t next = 0, printed = 0;
    bool failed = false;
    // Prints the unbroken run of finished levels. If level 3 ends before level 1, nothing appears
    // until 1 is done, and 3 still waits for 2.
    auto flushInOrder = [&] {
        while (printed < reports.size() && reports[printed].done) {
            out << reports[printed].out;
            err << reports[printed].err;
            failed = failed || reports[printed].failed;
            ++printed;
        }
        out.flush();
    };
    while (printed < files.size()) {
        while (next < files.size() && running.size() < jobs) {
            const size_t i = next++;
            int fds[2] = {-1, -1};
            // A fork copies unflushed stdio buffers, so they are emptied first; otherwise the same
            // text could come out of both processes.
            std::fflush(nullptr);
            // The value -1 stands for three cases that share the in-process path below: a single
            // job, a failed pipe and a failed fork.
            const pid_t worker = jobs > 1 && ::pipe(fds) == 0 ? ::fork() : -1;
            if (worker == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                ::close(fds[0]);
                // Progress is gathered in the worker and sent along with its report, so notes of
                // parallel levels do not mix.
                std::ostringstream progress;
                LevelCheckOptions mine = options;
                if (arguments.verbose) mine.progress = &progress;
                Report r = CheckOne(i, files[i], mine, arguments);
                r.err = progress.str() + r.err;
                // The message is a failure digit, the length of out, a newline, out and then err.
                // "05\nhelloxy" means passed, out "hello", err "xy".
                const std::string message =
                    std::string(r.failed ? "1" : "0") + std::to_string(r.out.size()) + "\n" + r.out + r.err;
                WriteAll(fds[1], message);
                ::_exit(0);
            }
            if (worker < 0) {
                // One process: the level is checked here and now.
                if (fds[0] >= 0) ::close(fds[0]);
                if (fds[1] >= 0) ::close(fds[1]);
                LevelCheckOptions mine = options;
                if (arguments.verbose) mine.progress = &err;
                reports[i] = CheckOne(i, files[i], mine, arguments);
                flushInOrder();
                continue;
            }
            ::close(fds[1]);
            running[worker] = {i, fds[0]};
        }
        if (running.empty()) continue;
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(done);
        if (it == running.end()) continue;
        // Copied out of the map entry, because the erase that follows destroys it.
        const auto [i, fd] = it->second;
        running.erase(it);
        const std::string message = ReadAll(fd);
        ::close(fd);
        Report& r = reports[i];
        r.done = true;
        const size_t newline = message.find('\n');
        // A worker that died before writing leaves no header to parse, so its level is reported as
        // failed rather than skipped.
        if (message.size() < 2 || newline == std::string::npos) {
            r.out = "level " + std::to_string(i + 1) + " (" + files[i].string() +
                    "): the check stopped unexpectedly\n";
            r.failed = true;
        } else {
            r.failed = message[0] == '1';
            const size_t length = std::stoul(message.substr(1, newline - 1));
            r.out = message.substr(newline + 1, length);
            // substr throws when its start lies past the end, so the start is capped in case the
            // message was cut short.
            r.err = message.substr(std::min(message.size(), newline + 1 + length));
        }
        flushInOrder();
    }
    return failed ? 1 : 0;
}

}  // namespace app
