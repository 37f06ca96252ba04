/*
 * Turns each analytics call into one JSON object and appends it as a line to a file held open for
 * the object's lifetime. The event methods build the object and pass its text to Append, which
 * does all the writing. Open and write failures share one flag, so an instance warns at most once
 * and the caller is never told.
 */
#include "platform/sdk/jsonl_analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/save/save_path.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

int64_t WallClock() { return static_cast<int64_t>(std::time(nullptr)); }

Json ToJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return Json(x); }, v);
}

}  // namespace

// An empty clock, the default argument, is replaced by WallClock, so clock_ can be called without
// a check.
JsonlAnalytics::JsonlAnalytics(std::filesystem::path path, Clock clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : Clock(WallClock)) {
    std::error_code ec;
    // The error code keeps this from throwing; if the directory is still absent, the open below
    // fails and gives the warning.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        warned_ = true;
        Log::Warning("Analytics file \"" + path_.string() + "\" cannot be opened (" + std::strerror(errno) +
                     "); analytics events are not recorded");
    }
}

JsonlAnalytics::~JsonlAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path JsonlAnalytics::DefaultPath() { return UserDataDirectory() / "analytics.jsonl"; }

void JsonlAnalytics::LevelStarted(int level) { Level("level_started", level); }
void JsonlAnalytics::LevelCompleted(int level) { Level("level_completed", level); }
void JsonlAnalytics::LevelFailed(int level) { Level("level_failed", level); }

void JsonlAnalytics::Level(const char* event, int level) {
    // The ordered JSON type writes members in the order they are assigned, so time comes first in
    // the line.
    Json line;
    line["time"] = clock_();
    line["event"] = event;
    line["level"] = level;
    Append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void JsonlAnalytics::CustomEvent(const std::string& name, const AnalyticsParams& params) {
    Json line;
    line["time"] = clock_();
    line["event"] = "custom";
    line["name"] = name;
    // Starts as an object so that an event without parameters writes {} rather than null.
    Json p = Json::object();
    for (const auto& [key, value] : params) p[key] = ToJson(value);
    line["params"] = std::move(p);
    // Text that is not UTF-8 is replaced rather than failing the whole event.
    Append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void JsonlAnalytics::LogAppEvent(const std::string& name) {
    Json line;
    line["time"] = clock_();
    line["event"] = "app_event";
    line["name"] = name;
    Append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void JsonlAnalytics::Append(std::string line) {
    if (fd_ < 0) return;
    line += '\n';
    // One write per line: with O_APPEND a line is never interleaved with another writer's, and nothing
    // waits in a buffer when the game stops.
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        // A write may take only part of the line: if 30 of 50 bytes go out, the next pass sends
        // the remaining 20.
        ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress. The descriptor
        // stays open, so later events still try to write.
        if (n <= 0) {
            if (!warned_) {
                warned_ = true;
                Log::Warning("Analytics file \"" + path_.string() + "\" cannot be written (" +
                             std::strerror(errno) + "); analytics events may be lost");
            }
            return;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace engine
