// Runs a shell command (the game's binary, as a player or a script would) and keeps what it printed on
// standard output; a command ending in "2>&1" has its errors in the output too.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace test_support {

struct ProgramRun {
    int exitCode = -1;  // -1 when the command could not start or did not exit by itself
    std::string out;
};

inline ProgramRun RunProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace test_support
