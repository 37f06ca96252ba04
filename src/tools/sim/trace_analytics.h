// The analytics back end a traced run installs: every call goes on to the back end that would have
// received it, and is told to an observer first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdk/sdk.h"

namespace app {

class TraceAnalytics : public engine::IAnalytics {
  public:
    // kind: "level_started", "level_completed", "level_failed" or "custom" (level 0, with the name).
    using Observer = std::function<void(const std::string& kind, int level, const std::string& name)>;

    TraceAnalytics(std::shared_ptr<engine::IAnalytics> inner, Observer observer)
        : inner_(std::move(inner)), observer_(std::move(observer)) {}

    void LevelStarted(int level) override {
        observer_("level_started", level, {});
        if (inner_) inner_->LevelStarted(level);
    }
    void LevelCompleted(int level) override {
        observer_("level_completed", level, {});
        if (inner_) inner_->LevelCompleted(level);
    }
    void LevelFailed(int level) override {
        observer_("level_failed", level, {});
        if (inner_) inner_->LevelFailed(level);
    }
    void CustomEvent(const std::string& name, const engine::AnalyticsParams& params) override {
        observer_("custom", 0, name);
        if (inner_) inner_->CustomEvent(name, params);
    }

  private:
    std::shared_ptr<engine::IAnalytics> inner_;
    Observer observer_;
};

}  // namespace app
