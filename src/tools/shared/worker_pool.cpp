#include "tools/shared/worker_pool.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/process.h"

namespace app {

namespace {

// Sends on a socket, never raising SIGPIPE when the other end has gone; false when not all of it went.
bool SendAll(int fd, const char* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// False at the end of the stream (or on an error) before `size` bytes came.
bool ReceiveAll(int fd, char* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// "<length of the rest>\n" then "F<out length>\n<out><err>", F being 1 for a failed report.
std::string Encode(const WorkerReport& r) {
    const std::string body = std::string(r.failed ? "1" : "0") + std::to_string(r.out.size()) + "\n" + r.out + r.err;
    return std::to_string(body.size()) + "\n" + body;
}

WorkerReport Decode(const std::string& body) {
    WorkerReport r;
    const size_t newline = body.find('\n');
    if (body.size() < 2 || newline == std::string::npos) {
        r.failed = true;
        return r;
    }
    r.failed = body[0] == '1';
    const size_t length = std::min<size_t>(std::stoul(body.substr(1, newline - 1)), body.size());
    r.out = body.substr(newline + 1, length);
    r.err = body.substr(std::min(body.size(), newline + 1 + length));
    return r;
}

// The body of the first whole message in `received`, taken out of it; false while it is not all there.
bool TakeMessage(std::string& received, std::string& body) {
    const size_t newline = received.find('\n');
    if (newline == std::string::npos) return false;
    const size_t length = std::stoul(received.substr(0, newline));
    if (received.size() - newline - 1 < length) return false;
    body = received.substr(newline + 1, length);
    received.erase(0, newline + 1 + length);
    return true;
}

// A worker process: it takes job numbers on its socket and answers each with the job's report, until
// the socket closes.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    bool busy = false;
    size_t job = 0;
    std::string received;
};

[[noreturn]] void ServeJobs(int fd, const std::function<WorkerReport(size_t)>& job) {
    uint64_t i = 0;
    while (ReceiveAll(fd, reinterpret_cast<char*>(&i), sizeof i)) {
        const std::string message = Encode(job(static_cast<size_t>(i)));
        std::fflush(nullptr);
        if (!SendAll(fd, message.data(), message.size())) break;
    }
    std::fflush(nullptr);
    ::_exit(0);
}

// Forks a worker; none when no process can be made.
bool StartWorker(std::vector<Worker>& workers, const std::function<WorkerReport(size_t)>& job) {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        engine::EndWithParent();
        ::close(fds[0]);
        // The other workers' sockets are theirs: a copy kept here would hide their end from them.
        for (const Worker& w : workers) ::close(w.fd);
        ServeJobs(fds[1], job);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return false;
    }
    Worker w;
    w.pid = pid;
    w.fd = fds[0];
    workers.push_back(std::move(w));
    return true;
}

void StopWorker(Worker& w) {
    ::close(w.fd);
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void RunInWorkers(size_t count, size_t workers, const std::function<WorkerReport(size_t)>& job,
                  const std::function<void(size_t, const WorkerReport&)>& done) {
    workers = std::max<size_t>(1, std::min(workers, count));
    std::vector<WorkerReport> reports(count);
    std::vector<bool> ready(count, false);
    std::vector<Worker> pool;
    size_t next = 0, handed = 0;
    auto handInOrder = [&] {
        while (handed < count && ready[handed]) {
            done(handed, reports[handed]);
            ++handed;
        }
    };
    auto finish = [&](size_t i, WorkerReport r) {
        reports[i] = std::move(r);
        ready[i] = true;
    };
    // A worker that went without reporting fails its job and is replaced when jobs are left.
    auto lose = [&](size_t w) {
        if (pool[w].busy) {
            WorkerReport lost;
            lost.failed = true;
            finish(pool[w].job, lost);
        }
        StopWorker(pool[w]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(w));
    };
    if (workers == 1) {
        for (size_t i = 0; i < count; ++i) {
            finish(i, job(i));
            handInOrder();
        }
        return;
    }
    while (handed < count) {
        while (next < count) {
            auto idle = std::find_if(pool.begin(), pool.end(), [](const Worker& w) { return !w.busy; });
            if (idle == pool.end()) {
                if (pool.size() >= workers) break;
                if (!StartWorker(pool, job)) {
                    if (!pool.empty()) break;
                    // No process can be made: the job runs here.
                    const size_t i = next++;
                    finish(i, job(i));
                    handInOrder();
                    continue;
                }
                idle = pool.end() - 1;
            }
            const uint64_t i = next;
            if (!SendAll(idle->fd, reinterpret_cast<const char*>(&i), sizeof i)) {
                // Gone before it took the job: the job goes to another worker.
                lose(static_cast<size_t>(idle - pool.begin()));
                continue;
            }
            ++next;
            idle->busy = true;
            idle->job = static_cast<size_t>(i);
        }
        handInOrder();
        if (handed >= count) break;
        if (pool.empty()) continue;
        // Whichever worker writes next is read, so that a finished worker gets its next job at once and a
        // long report never blocks its writer.
        std::vector<pollfd> fds;
        for (const Worker& w : pool) fds.push_back({w.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t p = fds.size(); p-- > 0;) {
            if (!(fds[p].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = pool[p];
            char buffer[65536];
            const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                lose(p);
                continue;
            }
            w.received.append(buffer, static_cast<size_t>(n));
            std::string body;
            if (w.busy && TakeMessage(w.received, body)) {
                w.busy = false;
                finish(w.job, Decode(body));
            }
        }
        handInOrder();
    }
    for (Worker& w : pool) StopWorker(w);
}

}  // namespace app
