/*
 * Sends log lines to stderr and to registered sinks through one shared LogState. Info, Warning and
 * Error go through Write, which applies the stderr filter and then hands the text, without its
 * level prefix, to the sinks. LogCapture is itself a sink, registered by its constructor and
 * removed by its destructor.
 */
#include "platform/log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {
struct SinkEntry {
    int id;
    LogSink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
};
LogState& State() {
    // Built on first call, so logging from another file's static initializer finds it ready.
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::string line(text);
    if (s.stderrEnabled && level >= s.stderrLevel) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
    }
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    // Walking the copy means a sink removed during this loop still gets the current line, and one
    // added gets only later lines.
    for (auto& e : sinks) e.sink(level, line);
}

int Log::AddSink(LogSink sink) {
    LogState& s = State();
    // Ids are not reused after removal, so a stale id cannot remove a newer sink.
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->id == id) {
            v.erase(it);
            return;
        }
    }
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

LogCapture::LogCapture() {
    // The sink holds this, so the capture must stay at one address, which the deleted copy
    // operations ensure.
    id_ = Log::AddSink([this](LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}
int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (auto& l : lines_) n += (l.level == level && l.text.find(needle) != std::string::npos);
    return n;
}
bool LogCapture::Contains(std::string_view needle) const {
    for (auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
