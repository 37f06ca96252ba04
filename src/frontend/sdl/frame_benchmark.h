// The desktop's benchmark mode (--bench-frames N): once the level is ready, N frames are timed phase by
// phase and one line gives the median and 99th percentile of the frame time and the median of each phase.
#pragma once

#include <chrono>
#include <iosfwd>

#include "frontend/common/frame_stats.h"
#include "frontend/sdl/scene_renderer.h"

namespace frontend {

// When one frame's phases ended, and the processor time of the whole program when it started.
struct FrameMarks {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start, updated, snapped, drawn, overlaid, end;
    double processStartMs = 0.0;

    // Marks the start of a frame.
    static FrameMarks Begin();
};

// Processor time of every thread of the program (a software rasteriser's included), in milliseconds.
double ProcessMilliseconds();

class FrameBenchmark {
  public:
    explicit FrameBenchmark(int frames) : frames_(frames), done_(frames <= 0) {}

    // Still timing: the frame waits for the drawing to finish so that drawing and showing are told apart.
    bool running() const { return !done_; }
    // Adds one frame. When it is the last one, writes the summary line to `out` and returns true.
    bool Add(const FrameMarks& marks, int width, int height, const RenderStats& stats, std::ostream& out);

  private:
    int frames_;
    bool done_;
    FrameStats frame_, update_, snapshot_, draw_, overlay_, swap_, process_;
};

}  // namespace frontend
