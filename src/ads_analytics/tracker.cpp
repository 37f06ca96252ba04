/*
 * Sends named events to analytics and watch-count milestones to the social back end. The Track
 * overloads share Send, which logs, fills in the level and dispatches; the milestone methods
 * bypass it, so their events carry no level and ignore logsEnabled.
 */
#include "ads_analytics/tracker.h"

#include <algorithm>

#include "core/save_manager.h"
#include "platform/log.h"

namespace Tracking {

namespace {

// Only an exact match counts: 9 rewarded videos send nothing, 10 do, and a milestone that is
// jumped over is not made up later.
template <std::size_t N>
bool IsMilestone(const std::array<int, N>& table, int count) {
    return std::find(table.begin(), table.end(), count) != table.end();
}

}  // namespace

void Tracker::Log(const std::string& eventName) const {
    if (logsEnabled) engine::Log::Info("tracking event " + eventName);
}

// The parameters are taken by value, so adding the level never alters the caller's map.
void Tracker::Send(const std::string& eventName, int level, engine::AnalyticsParams parameters) const {
    Log(eventName);
    // A caller's own "level" parameter is theirs to keep; the level number fills it only when absent.
    parameters.try_emplace("level", level);
    engine::Sdk::Analytics().CustomEvent(eventName, parameters);
}

void Tracker::Track(const std::string& eventName) { Send(eventName, 1, {}); }

void Tracker::Track(const std::string& eventName, int level) { Send(eventName, level, {}); }

void Tracker::Track(const std::string& eventName, const engine::AnalyticsParams& parameters) {
    Send(eventName, 1, parameters);
}

void Tracker::LogSocialAppEvent(const std::string& ev) const { engine::Sdk::SocialEvents().LogAppEvent(ev); }

void Tracker::TrackWatchedRewarded() {
    engine::Log::Info("Tracking Watched Rewarded");
    const int count = Corvane::SaveManager::I()->watchedRewardedCount;
    if (IsMilestone(kRewardedMilestones, count))
        LogSocialAppEvent("Watched " + std::to_string(count) + " Rewarded Video");
}

// Nothing here raises the count; it is read as it stands at the call.
void Tracker::TrackWatchedInterCount() {
    const int count = Corvane::SaveManager::I()->watchedInterCount;
    if (IsMilestone(kInterMilestones, count))
        LogSocialAppEvent("Watched " + std::to_string(count) + " Fullscreen Video");
}

}  // namespace Tracking
