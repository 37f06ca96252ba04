/*
 * Turns a selected list entry into a running file-browser process. JumpToSelectedDir checks the
 * index, then JumpToDir checks and resolves the folder and spawns the opener without waiting for
 * it. The opener name and the list of child processes are static, so all instances share them.
 */
#include "devtools/jump_to_directory.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log.h"

// POSIX leaves it to the program to declare this; the opener inherits the environment through it.
extern char** environ;

namespace Corvane::DevTools {

namespace {

std::string& Opener() {
    static std::string program = "xdg-open";
    return program;
}

// Openers started and not yet reaped; reaped without blocking before each new start, so a developer
// clicking around leaves no zombies behind.
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

void ReapFinished() {
    auto& children = Children();
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means still running and keeps the entry; the pid (reaped) or -1 (no such
        // child) drops it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace

void JumpToDirectory::SetOpenerProgram(std::string program) { Opener() = std::move(program); }
const std::string& JumpToDirectory::openerProgram() { return Opener(); }

// Blocks until the listed openers exit. Those already collected by ReapFinished are not in the
// count.
int JumpToDirectory::WaitForOpeners() {
    int reaped = 0;
    for (pid_t pid : Children()) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid) ++reaped;
    }
    Children().clear();
    return reaped;
}

void JumpToDirectory::JumpToSelectedDir() {
    // A negative enum value becomes a huge unsigned index, so the single range check below rejects
    // it too.
    const auto index = static_cast<std::size_t>(selectedDirPath);
    if (index >= dirPaths.size()) {
        engine::Log::Warning("JumpToDirectory: no folder is listed for path " + std::to_string(index + 1) +
                             "; nothing opened");
        return;
    }
    JumpToDir(dirPaths[index]);
}

bool JumpToDirectory::JumpToDir(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
        engine::Log::Warning("JumpToDirectory: '" + dir + "' is not an existing folder; nothing opened");
        return false;
    }
    // An absolute path can never be mistaken for an option of the opener.
    const std::string path = std::filesystem::canonical(dir, ec).string();
    if (ec) {
        engine::Log::Warning("JumpToDirectory: '" + dir + "' cannot be resolved (" + ec.message() +
                             "); nothing opened");
        return false;
    }

    ReapFinished();
    std::string program = Opener();
    std::string argument = path;
    // The argument array needs writable char pointers, hence the local string copies.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so rc goes to strerror instead of errno.
    if (rc != 0) {
        engine::Log::Warning("JumpToDirectory: cannot start " + program + " (" + std::strerror(rc) +
                             "); nothing opened");
        return false;
    }
    Children().push_back(pid);
    return true;
}

}  // namespace Corvane::DevTools
