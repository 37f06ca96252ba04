// Frame-time statistics for the desktop benchmark mode: the median and a high percentile of the CPU
// time that the frames took.
#pragma once

#include <cstddef>
#include <vector>

namespace frontend {

class FrameStats {
  public:
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    size_t count() const { return samples_.size(); }
    double Median() const { return Percentile(50.0); }
    // Nearest-rank percentile (0..100) of the samples; 0 when there are none.
    double Percentile(double p) const;

  private:
    std::vector<double> samples_;
};

}  // namespace frontend
