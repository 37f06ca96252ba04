// The desktop analytics and social app-events back end: every event becomes one JSON object on its own
// line, appended to a file (by default in the user data directory), e.g.
//   {"time":1767225600,"event":"level_started","level":3}
//   {"time":1767225601,"event":"custom","name":"shop_opened","params":{"coins":20}}
//   {"time":1767225602,"event":"app_event","name":"Watched 5 Rewarded Video"}
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/sdk/sdk.h"

namespace engine {

class JsonlAnalytics : public IAnalytics, public ISocialEvents {
  public:
    // Unix seconds; tests pass a fixed clock.
    using Clock = std::function<int64_t()>;

    // A file that cannot be opened gives one warning, and events are then dropped.
    explicit JsonlAnalytics(std::filesystem::path path, Clock clock = {});
    ~JsonlAnalytics() override;
    JsonlAnalytics(const JsonlAnalytics&) = delete;
    JsonlAnalytics& operator=(const JsonlAnalytics&) = delete;

    // analytics.jsonl in the user data directory.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& path() const { return path_; }

    void LevelStarted(int level) override;
    void LevelCompleted(int level) override;
    void LevelFailed(int level) override;
    void CustomEvent(const std::string& name, const AnalyticsParams& params) override;
    void LogAppEvent(const std::string& name) override;

  private:
    void Level(const char* event, int level);
    void Append(std::string line);

    std::filesystem::path path_;
    Clock clock_;
    int fd_ = -1;
    bool warned_ = false;
};

}  // namespace engine
