// Runs a shell command (the game's binary, as a player or a script would) and keeps what it printed on
// standard output; a command ending in "2>&1" has its errors in the output too.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace test_support {

struct ProgramRun {
    int exitCode = -1;  // -1 when the command could not start or did not exit by itself
    std::string out;
};

struct ProgramRunWithErrors : ProgramRun {
    std::string err;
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

// As RunProgram, with what the command wrote on standard error kept apart in `err` (through a file in a
// folder of its own).
inline ProgramRunWithErrors RunProgramKeepingErrors(const std::string& command) {
    ProgramRunWithErrors run;
    const TempDir scratch("program-run");
    if (scratch.path().empty()) return run;
    const std::filesystem::path errors = scratch / "err";
    static_cast<ProgramRun&>(run) = RunProgram(command + " 2> '" + errors.string() + "'");
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

}  // namespace test_support
