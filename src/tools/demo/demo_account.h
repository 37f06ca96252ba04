// The demo's readable account of a run: one line per moment that matters, told from the run's trace
// (taps and walks, spawner refills, merges, strikes, falls, and each level's end with its gold).
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "tools/sim/trace_event.h"

namespace app {

class DemoAccount {
  public:
    explicit DemoAccount(std::ostream& out) : out_(out) {}

    // Where the player's gold is read when a level starts and when its reward has been paid.
    void set_goldProbe(std::function<double()> probe) { goldProbe_ = std::move(probe); }

    void Add(const TraceEvent& event);
    // Tells what is still pending (a level's end waits for its reward).
    void Finish();

    int levelsWon() const { return won_; }
    int levelsLost() const { return lost_; }

  private:
    void Moment(double t, const std::string& text);
    void FlushEnd();

    std::ostream& out_;
    double boardTime_ = 0;
    int width_ = 0, height_ = 0;
    std::function<double()> goldProbe_;
    double goldAtStart_ = 0;
    struct End {
        int level;
        bool won;
        double t;
    };
    std::optional<End> end_;
    int won_ = 0, lost_ = 0;
};

}  // namespace app
