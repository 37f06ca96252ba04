// The game's facade for custom analytics events and for the social app-event milestones of watched
// rewarded videos and interstitials. The analytics back end's custom event carries no level of its own,
// so the tracker sends the level as the parameter "level", unless the caller gave a "level" of its own.
#pragma once

#include <array>
#include <string>

#include "core/singleton.h"
#include "platform/sdk/sdk.h"

namespace Tracking {

class Tracker : public Corvane::Core::Singleton<Tracker> {
  public:
    static constexpr std::string_view kTypeName = "Tracking.Tracker";

    static constexpr std::array<int, 12> kRewardedMilestones{1, 2, 3, 4, 5, 6, 7, 8, 10, 15, 20, 25};
    static constexpr std::array<int, 12> kInterMilestones{1, 2, 3, 5, 7, 8, 10, 15, 20, 25, 30, 40};

    // Echo every tracked event to the log.
    bool logsEnabled = false;

    void Track(const std::string& eventName);
    void Track(const std::string& eventName, int level);
    void Track(const std::string& eventName, const engine::AnalyticsParams& parameters);

    // Read the counts of the save manager; a milestone sends its app event again on every call.
    void TrackWatchedRewarded();
    void TrackWatchedInterCount();

  private:
    void Log(const std::string& eventName) const;
    void LogSocialAppEvent(const std::string& ev) const;
    void Send(const std::string& eventName, int level, engine::AnalyticsParams parameters) const;
};

}  // namespace Tracking
