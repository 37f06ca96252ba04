// Back ends that only remember what they were asked, for tests and for headless runs: every slot of Sdk
// starts with one of these.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sdk/sdk.h"

namespace engine {

struct AnalyticsEvent {
    std::string kind;  // "level_started", "level_completed", "level_failed" or "custom"
    int level = 0;     // 0 for custom events
    std::string name;  // custom events only
    AnalyticsParams params;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class RecordingAnalytics : public IAnalytics {
  public:
    void LevelStarted(int level) override { events_.push_back({"level_started", level, {}, {}}); }
    void LevelCompleted(int level) override { events_.push_back({"level_completed", level, {}, {}}); }
    void LevelFailed(int level) override { events_.push_back({"level_failed", level, {}, {}}); }
    void CustomEvent(const std::string& name, const AnalyticsParams& params) override {
        events_.push_back({"custom", 0, name, params});
    }

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }

  private:
    std::vector<AnalyticsEvent> events_;
};

// Remote values a test fills in by hand. The typed reads parse the text and fall back to the default
// when it does not read as that type.
class RecordingRemoteValues : public IRemoteValues {
  public:
    void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    void Remove(const std::string& key) { values_.erase(key); }
    void Clear() { values_.clear(); }

    std::optional<std::string> GetString(const std::string& key) override;
    int GetInt(const std::string& key, int def) override;
    bool GetBool(const std::string& key, bool def) override;
    float GetFloat(const std::string& key, float def) override;

  private:
    std::map<std::string, std::string> values_;
};

class RecordingSocialEvents : public ISocialEvents {
  public:
    void LogAppEvent(const std::string& name) override { events_.push_back(name); }
    const std::vector<std::string>& events() const { return events_; }
    void Clear() { events_.clear(); }

  private:
    std::vector<std::string> events_;
};

struct HapticCall {
    std::string kind;  // "preset", "constant" or "stop"
    HapticPreset preset = HapticPreset::None;
    float amplitude = 0, frequency = 0, duration = 0;
    friend bool operator==(const HapticCall&, const HapticCall&) = default;
};

class RecordingHaptics : public IHaptics {
  public:
    void PlayPreset(HapticPreset preset) override { calls_.push_back({"preset", preset}); }
    void PlayConstant(float amplitude, float frequency, float duration) override {
        calls_.push_back({"constant", HapticPreset::None, amplitude, frequency, duration});
    }
    void Stop() override { calls_.push_back({"stop"}); }

    const std::vector<HapticCall>& calls() const { return calls_; }
    void Clear() { calls_.clear(); }

  private:
    std::vector<HapticCall> calls_;
};

class RecordingDebugConsole : public IDebugConsole {
  public:
    void Initialize() override {
        ++initializeCount_;
        initialized_ = true;
    }
    bool initialized() const override { return initialized_; }
    int initializeCount() const { return initializeCount_; }

  private:
    bool initialized_ = false;
    int initializeCount_ = 0;
};

}  // namespace engine
