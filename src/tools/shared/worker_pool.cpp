#include "tools/shared/worker_pool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/process.h"

namespace app {

namespace {

void WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

// "F<out length>\n<out><err>", F being 1 for a failed report.
std::string Encode(const WorkerReport& r) {
    return std::string(r.failed ? "1" : "0") + std::to_string(r.out.size()) + "\n" + r.out + r.err;
}

WorkerReport Decode(const std::string& message) {
    WorkerReport r;
    const size_t newline = message.find('\n');
    if (message.size() < 2 || newline == std::string::npos) {
        r.failed = true;
        return r;
    }
    r.failed = message[0] == '1';
    const size_t length = std::min<size_t>(std::stoul(message.substr(1, newline - 1)), message.size());
    r.out = message.substr(newline + 1, length);
    r.err = message.substr(std::min(message.size(), newline + 1 + length));
    return r;
}

}  // namespace

void RunInWorkers(size_t count, size_t workers, const std::function<WorkerReport(size_t)>& job,
                  const std::function<void(size_t, const WorkerReport&)>& done) {
    workers = std::max<size_t>(1, std::min(workers, count));
    std::vector<WorkerReport> reports(count);
    std::vector<bool> ready(count, false);
    std::map<pid_t, std::pair<size_t, int>> running;  // worker -> (job, read end of its pipe)
    std::map<int, std::string> messages;              // read end -> what came through it so far
    size_t next = 0, handed = 0;
    auto handInOrder = [&] {
        while (handed < count && ready[handed]) {
            done(handed, reports[handed]);
            ++handed;
        }
    };
    while (handed < count) {
        while (next < count && running.size() < workers) {
            const size_t i = next++;
            int fds[2] = {-1, -1};
            std::fflush(nullptr);
            const pid_t worker = workers > 1 && ::pipe(fds) == 0 ? ::fork() : -1;
            if (worker == 0) {
                engine::EndWithParent();
                ::close(fds[0]);
                WriteAll(fds[1], Encode(job(i)));
                std::fflush(nullptr);
                ::_exit(0);
            }
            if (worker < 0) {
                if (fds[0] >= 0) ::close(fds[0]);
                if (fds[1] >= 0) ::close(fds[1]);
                reports[i] = job(i);
                ready[i] = true;
                handInOrder();
                continue;
            }
            ::close(fds[1]);
            running[worker] = {i, fds[0]};
        }
        if (running.empty()) continue;
        // Whichever worker writes next is read, so that a finished worker is replaced at once and a long
        // report never blocks its writer.
        std::vector<pollfd> fds;
        for (const auto& [pid, job] : running) fds.push_back({job.second, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (const pollfd& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            auto it = std::find_if(running.begin(), running.end(),
                                   [&](const auto& entry) { return entry.second.second == p.fd; });
            char buffer[4096];
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                messages[p.fd].append(buffer, static_cast<size_t>(n));
                continue;
            }
            const pid_t pid = it->first;
            const size_t i = it->second.first;
            ::close(p.fd);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            running.erase(it);
            reports[i] = Decode(messages[p.fd]);
            messages.erase(p.fd);
            ready[i] = true;
        }
        handInOrder();
    }
}

}  // namespace app
