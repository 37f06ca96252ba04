/*
 * Collects per-frame timings and prints one summary line when enough frames are in. The caller
 * takes marks from Begin and fills in the later time points as the frame goes on; Add turns
 * neighbouring points into phase durations, so the points must be set in frame order. Once the
 * summary is out, further calls change nothing.
 */
#include "frontend/sdl/frame_benchmark.h"

#include <ctime>
#include <ostream>
#include <sstream>
#include <string>

namespace frontend {
namespace {

std::string Fixed(double v, int decimals) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

double Ms(FrameMarks::Clock::time_point from, FrameMarks::Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

double ProcessMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds are joined as milliseconds: 2 s and 500,000,000 ns give 2500.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

FrameMarks FrameMarks::Begin() {
    FrameMarks marks;
    marks.start = Clock::now();
    marks.processStartMs = ProcessMilliseconds();
    return marks;
}

bool FrameBenchmark::Add(const FrameMarks& m, int width, int height, const RenderStats& stats,
                         std::ostream& out) {
    // A benchmark built with zero or fewer frames starts out done, so it never collects or prints.
    if (done_) return false;
    frame_.Add(Ms(m.start, m.end));
    update_.Add(Ms(m.start, m.updated));
    snapshot_.Add(Ms(m.updated, m.snapped));
    draw_.Add(Ms(m.snapped, m.drawn));
    overlay_.Add(Ms(m.drawn, m.overlaid));
    swap_.Add(Ms(m.overlaid, m.end));
    // The processor clock is read here, not at m.end, so Add belongs directly after the frame. The
    // value sums all threads and can exceed the frame's wall time.
    process_.Add(ProcessMilliseconds() - m.processStartMs);
    if (static_cast<int>(frame_.count()) < frames_) return false;
    out << "bench: " << frame_.count() << " frames at " << width << "x" << height << ": median "
        << Fixed(frame_.Median(), 2) << " ms, p99 " << Fixed(frame_.Percentile(99), 2)
        << " ms; medians: update " << Fixed(update_.Median(), 2) << ", scene read "
        << Fixed(snapshot_.Median(), 2) << ", draw " << Fixed(draw_.Median(), 2) << ", overlays "
        << Fixed(overlay_.Median(), 2) << ", show " << Fixed(swap_.Median(), 2)
        << " ms; processor time of all threads, median " << Fixed(process_.Median(), 2) << " ms a frame ("
        << stats.meshes << " meshes, " << stats.outlines << " outlines, " << stats.glyphs << " glyphs, "
        << stats.drawCalls << " draw calls)" << std::endl;
    done_ = true;
    return true;
}

}  // namespace frontend
