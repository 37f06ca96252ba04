// Runs a tool's jobs (one per level) a few at a time in forked worker processes and hands their
// reports back in job order, as soon as every job before them has reported. A worker takes one job after
// another (a process forked per job would start each one cold: its every page copied again, nothing the
// game keeps between runs kept), and one lost on the way is replaced. With one worker, or when no process
// can be made, the jobs run here, one after another.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace app {

struct WorkerReport {
    bool failed = false;
    std::string out;  // for the standard output
    std::string err;  // for the error stream
};

// The most workers a tool's --jobs may ask for.
inline constexpr size_t kMostWorkers = 1024;

// `job(i)` runs in a worker; `done(i, report)` runs in this process, for i = 0, 1, ... in order. A worker
// that dies without reporting gives a failed report with nothing in it.
void RunInWorkers(size_t count, size_t workers, const std::function<WorkerReport(size_t)>& job,
                  const std::function<void(size_t, const WorkerReport&)>& done);

}  // namespace app
