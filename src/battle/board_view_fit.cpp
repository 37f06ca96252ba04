// The fit of the level's view to the screen: a search over pitch and field of view, each with the
// shortest distance back that keeps every constraint (a point's place on the screen only moves towards
// the middle as the camera backs away along its view, so that distance is found by bisection), then the
// ground stretched under the four corners of the view.
#include "battle/board_view_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "battle/enemy_generator.h"
#include "battle/match_process_controller.h"
#include "board/grid_manager.h"
#include "content/game_level_data.h"
#include "flow/level_generator.h"
#include "flow/level_manager.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/screen.h"
#include "platform/ui_layout.h"

namespace GameMechanic {

using engine::Vec3;

namespace {

constexpr float kNearest = 0.5f;       // no point of the level comes nearer the camera than this
constexpr float kFarthest = 400.0f;    // the longest distance back the search tries
constexpr float kPitchStep = 0.5f;
constexpr float kFovStep = 5.0f;
constexpr int kBisections = 36;
constexpr float kBarHeight = 0.02f;    // the bar's pads lie just above the ground
constexpr float kEnemyHalfSize = 0.5f; // an enemy's base reaches this far around its cell

// A point and where on the screen it has to stay.
struct Probe {
    Vec3 point;
    bool inBand;  // clear of the interface bands (else only on the screen)
};

void AddBox(std::vector<Probe>& out, const GroundBox& b, float y, bool inBand) {
    for (float x : {b.minX, b.maxX})
        for (float z : {b.minZ, b.maxZ}) out.push_back({{x, y, z}, inBand});
}

GroundBox Shifted(const GroundBox& b, float dx, float dz) {
    return {b.minX + dx, b.maxX + dx, b.minZ + dz, b.maxZ + dz};
}

// A camera at one pitch and field of view: its axes and the slope of its view, worked out once for
// every point the search projects with it (the search projects hundreds of thousands).
struct PitchView {
    Vec3 forward, up, right;
    float aspect = 1.0f;
    float slope = 1.0f;
    Vec3 eye{0.0f};

    PitchView(float pitch, float fov, float aspectRatio) : aspect(aspectRatio), slope(Slope(fov)) {
        Turn(pitch);
    }
    // The same view from a pitch's axes and a field of view's slope worked out before (the search
    // looks at every pitch with each field of view).
    PitchView(const PitchView& axes, float fovSlope) : PitchView(axes) { slope = fovSlope; }

    static float Slope(float fov) { return std::tan(fov * 0.5f * engine::math::kDeg2Rad); }
    void Turn(float pitch) {
        const engine::Quat q = engine::math::Euler(pitch, 0.0f, 0.0f);
        forward = q * engine::math::Forward();
        up = q * Vec3(0.0f, 1.0f, 0.0f);
        right = q * Vec3(1.0f, 0.0f, 0.0f);
    }

    // Backs the camera `distance` away from `cameraPoint` along its view.
    void Place(Vec3 cameraPoint, float distance) { eye = cameraPoint - forward * distance; }

    // engine::math::Dot's sums, written out where the compiler can keep them in registers.
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    Vec3 Project(Vec3 point) const {
        const Vec3 v = point - eye;
        const float z = Dot(v, forward);
        const float y = Dot(v, up);
        const float x = Dot(v, right);
        if (z <= 0.0f) return {0.5f, 0.5f, z};
        return {0.5f + 0.5f * x / (z * slope * aspect), 0.5f + 0.5f * y / (z * slope), z};
    }
};

bool FitsOne(const Probe& p, const PitchView& view, const BoardViewInput& in, float side) {
    const Vec3 s = view.Project(p.point);
    if (s.z < kNearest) return false;
    if (s.x < side || s.x > 1.0f - side) return false;
    const float low = p.inBand ? in.bottomBand : 0.0f, high = p.inBand ? 1.0f - in.topBand : 1.0f;
    return s.y >= low && s.y <= high;
}

// The probes once more, four at a time: each lane works out FitsOne's sums and comparisons in the same
// order, so it answers as FitsOne does. The last groups are filled up with copies of the last probe.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));

struct ProbeLanes {
    static constexpr size_t kMost = 24;  // the board, the far row, the bar and the enemies' two lines
    size_t groups = 0;
    Float4 x[kMost / 4], y[kMost / 4], z[kMost / 4], low[kMost / 4], high[kMost / 4];

    ProbeLanes(const std::vector<Probe>& probes, const BoardViewInput& in) {
        groups = (probes.size() + 3) / 4;
        for (size_t i = 0; i < groups * 4; ++i) {
            const Probe& p = probes[std::min(i, probes.size() - 1)];
            x[i / 4][i % 4] = p.point.x;
            y[i / 4][i % 4] = p.point.y;
            z[i / 4][i % 4] = p.point.z;
            low[i / 4][i % 4] = p.inBand ? in.bottomBand : 0.0f;
            high[i / 4][i % 4] = p.inBand ? 1.0f - in.topBand : 1.0f;
        }
    }

    bool AllFit(const PitchView& view, float side) const {
        auto all = [](float v) { return Float4{v, v, v, v}; };
        const Float4 ex = all(view.eye.x), ey = all(view.eye.y), ez = all(view.eye.z);
        const Float4 fx = all(view.forward.x), fy = all(view.forward.y), fz = all(view.forward.z);
        const Float4 ux = all(view.up.x), uy = all(view.up.y), uz = all(view.up.z);
        const Float4 rx = all(view.right.x), ry = all(view.right.y), rz = all(view.right.z);
        const Float4 slope = all(view.slope), aspect = all(view.aspect), half = all(0.5f);
        const Float4 nearest = all(kNearest), left = all(side), right = all(1.0f - side);
        Mask4 fit = {-1, -1, -1, -1};
        for (size_t g = 0; g < groups; ++g) {
            const Float4 vx = x[g] - ex, vy = y[g] - ey, vz = z[g] - ez;
            const Float4 depth = vx * fx + vy * fy + vz * fz;
            const Float4 up = vx * ux + vy * uy + vz * uz;
            const Float4 across = vx * rx + vy * ry + vz * rz;
            const Float4 sx = half + half * across / (depth * slope * aspect);
            const Float4 sy = half + half * up / (depth * slope);
            // A point behind the camera fails on its depth, whatever its lanes' quotients are.
            fit &= ~(depth < nearest) & ~(sx < left) & ~(sx > right) & (sy >= low[g]) & (sy <= high[g]);
        }
        return (fit[0] & fit[1] & fit[2] & fit[3]) != 0;
    }
};

// Whether every probe fits. The probe that failed last is looked at first: the same answer (every probe
// must fit), found after one probe where the search's neighbouring cameras fail on the same point.
bool Fits(const std::vector<Probe>& probes, const ProbeLanes& lanes, const PitchView& view,
          const BoardViewInput& in, float side, size_t& failedLast) {
    if (failedLast < probes.size() && !FitsOne(probes[failedLast], view, in, side)) return false;
    if (lanes.AllFit(view, side)) return true;
    for (size_t i = 0; i < probes.size(); ++i) {
        if (i == failedLast || FitsOne(probes[i], view, in, side)) continue;
        failedLast = i;
        break;
    }
    return false;
}

// How far back at least a camera at one pitch and field of view has to stand before every probe is where
// it has to be on the screen: each probe's place across and up the screen does not change as the camera
// backs away along its view, only its depth, so each constraint of FitsOne gives its own shortest
// distance and the view needs the largest of them. Worked out in double, close to the distance the
// search's bisection finds with its float projections; a caller takes it with a margin. The pitch turns
// only the probes' height and depth, and the field of view only scales what each probe needs, so a
// pitch's sums are made once for every field of view; the two corners of a box's edge differ only across
// and make one row, which needs what the farther of them needs.
class ProbeBounds {
  public:
    ProbeBounds(const std::vector<Probe>& probes, const BoardViewInput& in, float side, Vec3 farLeft,
                Vec3 farRight)
        : _cameraPoint(in.cameraPoint) {
        const double invAcross = 1.0 / (static_cast<double>(in.aspect) * (1.0 - 2.0 * side));
        _probes = probes.size();
        for (size_t i = 0; i < probes.size(); ++i) {
            const Probe& p = probes[i];
            const double across = std::abs(static_cast<double>(p.point.x) - _cameraPoint.x) * invAcross;
            size_t r = 0;
            while (r < _rows && !(_y[r] == p.point.y && _z[r] == p.point.z && _inBand[r] == p.inBand)) ++r;
            if (r == _rows) {
                ++_rows;
                _y[r] = p.point.y;
                _z[r] = p.point.z;
                _inBand[r] = p.inBand;
                _across[r] = across;
                const double low = p.inBand ? in.bottomBand : 0.0, high = p.inBand ? 1.0 - in.topBand : 1.0;
                _belowScale[r] = 1.0 / (1.0 - 2.0 * low);
                _aboveScale[r] = 1.0 / (2.0 * high - 1.0);
            }
            _across[r] = std::max(_across[r], across);
            _row[i] = static_cast<uint8_t>(r);
            _probeAcross[i] = across;
        }
        // Two rows at a time; the last pair is filled up with a copy of the last row.
        _groups = (_rows + 1) / 2;
        for (size_t i = 0; i < _groups * 2; ++i) {
            const size_t r = std::min(i, _rows - 1), g = i / 2, lane = i % 2;
            _height[g][lane] = _y[r] - _cameraPoint.y;
            _depth0[g][lane] = _z[r] - _cameraPoint.z;
            _acrossOf[g][lane] = _across[r];
            _below[g][lane] = _belowScale[r];
            _above[g][lane] = _aboveScale[r];
        }
        _farDepth = static_cast<double>(farLeft.z) - _cameraPoint.z;
        _farHeight = static_cast<double>(farLeft.y) - _cameraPoint.y;
        _farSpan = static_cast<double>(farRight.x) - farLeft.x;
    }

    // The cosine and sine of a pitch in degrees.
    static std::pair<double, double> Turning(double pitch) {
        const double angle = pitch * (3.14159265358979323846 / 180.0);
        return {std::cos(angle), std::sin(angle)};
    }
    // Turns the camera to the pitch of that cosine and sine: each row's depth before the camera point and
    // its need on the screen.
    void Turn(double c, double s) {
        // The camera's view is (0, -s, c) and its up (0, c, s).
        const Double2 cv = {c, c}, sv = {s, s}, zero = {0.0, 0.0};
        for (size_t g = 0; g < _groups; ++g) {
            const Double2 up = _height[g] * cv + _depth0[g] * sv;
            _depth[g] = _depth0[g] * cv - _height[g] * sv;
            _rise[g] = up < zero ? -up * _below[g] : up > zero ? up * _above[g] : zero;
            _need[g] = _acrossOf[g] < _rise[g] ? _rise[g] : _acrossOf[g];
        }
        _farAt = _farDepth * c - _farHeight * s;
    }

    // The shortest distances of the turned camera with fields of view whose slopes (tan of their halves)
    // are one over each of `units`: the largest over the rows of max(kNearest, need / slope) - depth, and
    // never below 0.
    void Shortest(const double* units, size_t count, double* shortest) const {
        const double n = kNearest;
        const Double2 nearest = {n, n};
        for (size_t f = 0; f < count; ++f) {
            const double u = units[f];
            const Double2 unit = {u, u};
            Double2 most = {0.0, 0.0};
            for (size_t g = 0; g < _groups; ++g) {
                Double2 depth = _need[g] * unit;
                depth = nearest < depth ? depth : nearest;
                const Double2 back = depth - _depth[g];
                most = most < back ? back : most;
            }
            shortest[f] = most[0] < most[1] ? most[1] : most[0];
        }
    }
    // The same for one probe alone.
    double ProbeShortest(size_t i, double slope) const {
        const size_t r = _row[i];
        const double rise = _rise[r / 2][r % 2], depth = _depth[r / 2][r % 2];
        return std::max(static_cast<double>(kNearest), std::max(_probeAcross[i], rise) / slope) - depth;
    }
    // The same for a row: no less than for any of its probes.
    double RowShortest(size_t r, double slope) const {
        const double need = _need[r / 2][r % 2], depth = _depth[r / 2][r % 2];
        return std::max(static_cast<double>(kNearest), need / slope) - depth;
    }
    size_t probes() const { return _probes; }
    size_t rows() const { return _rows; }
    size_t rowOf(size_t probe) const { return _row[probe]; }

    // The far tile's depth before the turned camera point, and its width on the screen at a depth (as
    // widthAt below works it out, without its rounding) for a field of view of that slope.
    double FarDepth() const { return _farAt; }
    double farSpan() const { return _farSpan; }
    static double FarWidth(double depth, double slope, double span) { return 0.5 * span / (depth * slope); }

  private:
    static constexpr size_t kMost = 24;
    using Double2 = double __attribute__((vector_size(16)));
    Vec3 _cameraPoint;
    size_t _rows = 0, _probes = 0, _groups = 0;
    double _y[kMost], _z[kMost], _across[kMost], _belowScale[kMost], _aboveScale[kMost];
    bool _inBand[kMost];
    // The rows two at a time: height and depth from the camera point, need across, the scales of their
    // bands; and for the turned camera, their depth, need up the screen and need.
    Double2 _height[kMost / 2], _depth0[kMost / 2], _acrossOf[kMost / 2], _below[kMost / 2],
        _above[kMost / 2];
    Double2 _depth[kMost / 2], _rise[kMost / 2], _need[kMost / 2];
    uint8_t _row[kMost];
    double _probeAcross[kMost];
    double _farDepth = 0, _farHeight = 0, _farSpan = 0, _farAt = 0;
};

// Every game started on the same board and screen asks the same question (the level checker starts
// hundreds of games, and its levels share a few board sizes, each looked at on six screens): the last
// few hundred answers are kept, found again by the exact bits of the question.
using FitQuestion = std::vector<uint32_t>;

FitQuestion Question(const BoardViewInput& in, const BoardViewFitSettings& s) {
    // A field added to either struct must be added here too.
    static_assert(sizeof(BoardViewFitSettings) == 14 * sizeof(float));
    static_assert(sizeof(BoardViewInput) == 2 * sizeof(Vec3) + 3 * sizeof(GroundBox) + 4 * sizeof(float));
    FitQuestion q;
    auto add = [&q](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        q.push_back(bits);
    };
    auto addBox = [&](const GroundBox& b) {
        for (float v : {b.minX, b.maxX, b.minZ, b.maxZ}) add(v);
    };
    for (const Vec3& v : {in.cameraPoint, in.levelPoint})
        for (int i = 0; i < 3; ++i) add(v[i]);
    addBox(in.board);
    addBox(in.bar);
    addBox(in.enemies);
    q.push_back(in.hasEnemies ? 1u : 0u);
    for (float v : {in.aspect, in.bottomBand, in.topBand, s.pitchMin, s.pitchMax, s.preferredPitch, s.fovMin, s.fovMax,
                    s.horizonClearance, s.topReserve, s.bottomReserve, s.sideMargin, s.barGap, s.enemyGap,
                    s.itemHeight, s.enemyHeight, s.groundMargin})
        add(v);
    return q;
}

BoardViewPose SolveKept(const BoardViewInput& in, const BoardViewFitSettings& s) {
    constexpr size_t kKept = 512;
    thread_local std::vector<std::pair<FitQuestion, BoardViewPose>> kept;
    FitQuestion q = Question(in, s);
    for (const auto& [question, pose] : kept)
        if (question == q) return pose;
    const BoardViewPose pose = SolveBoardView(in, s);
    if (kept.size() >= kKept) kept.erase(kept.begin());
    kept.emplace_back(std::move(q), pose);
    return pose;
}

}  // namespace

Vec3 ProjectForPitch(Vec3 eye, float pitch, float fov, float aspect, Vec3 point) {
    PitchView view(pitch, fov, aspect);
    view.eye = eye;
    return view.Project(point);
}

BoardViewPose SolveBoardView(const BoardViewInput& in, const BoardViewFitSettings& s) {
    BoardViewPose pose;
    // Beyond the exit row: the gap, the bar, the gap, the enemies.
    pose.barZ = in.board.maxZ + s.barGap - in.bar.minZ - in.levelPoint.z;
    const float barFar = in.levelPoint.z + pose.barZ + in.bar.maxZ;
    pose.enemyZ = barFar + s.enemyGap - in.enemies.minZ - in.levelPoint.z;

    std::vector<Probe> probes;
    probes.reserve(ProbeLanes::kMost);
    AddBox(probes, in.board, 0.0f, true);
    GroundBox farRow = in.board;
    farRow.minZ = farRow.maxZ;
    AddBox(probes, farRow, s.itemHeight, false);
    AddBox(probes, Shifted(in.bar, in.levelPoint.x, in.levelPoint.z + pose.barZ), kBarHeight, true);
    if (in.hasEnemies) {
        const GroundBox e = Shifted(in.enemies, in.levelPoint.x, in.levelPoint.z + pose.enemyZ);
        AddBox(probes, e, 0.0f, true);
        GroundBox farLine = e;
        farLine.minZ = farLine.maxZ;
        // Their numbers stay clear of the level label as well.
        AddBox(probes, farLine, s.enemyHeight, true);
    }
    const float side = std::clamp(s.sideMargin, 0.0f, 0.2f);
    // The far row's middle tile, whose width on the screen is what the search makes as large as it can.
    const float midX = (in.board.minX + in.board.maxX) * 0.5f;
    const Vec3 farLeft{midX - 0.5f, 0.0f, in.board.maxZ - 0.5f}, farRight{midX + 0.5f, 0.0f, in.board.maxZ - 0.5f};

    // Every pitch and field of view that fits at all is bisected to the shortest distance that keeps every
    // constraint, and taken when its far tile comes out wider than the best view's so far (by a thousandth,
    // or within a thousandth and nearer the preferred pitch). A bisection is carried only as far as that
    // choice needs: while it is open the tile's width lies between its widths at the two ends (it only
    // looks smaller as the camera backs away), and two views whose ranges do not meet are told apart
    // without the last steps. Only the view taken last is bisected to the end; every choice comes out as
    // that of bisecting each view to the end. Each view's shortest distance is first worked out from the
    // probes themselves: the bisection then projects only near it, only the probes that can fail there,
    // and a view too narrow there to be taken is passed by without a projection.
    std::optional<ProbeLanes> lanes;
    size_t failedLast = probes.size();
    // One view's bisection, and the range of the far tile's width it can still end with: [low, high],
    // the width itself once it is done.
    struct Search {
        PitchView view;
        float pitch = 0.0f, fov = 0.0f;
        float lo = 0.0f, hi = kFarthest;
        int steps = 0;
        bool done = false;
        float low = 0.0f, high = 0.0f;
        // The nearest distance seen to fit and the farthest seen not to.
        float fitSeen = std::numeric_limits<float>::infinity();
        float missSeen = -1.0f;
        // With its shortest distance worked out: the probes that can fail where the bisection projects,
        // the most demanding first (every other one fits there).
        bool bounded = false;
        uint8_t failing = 0;
        std::array<uint8_t, ProbeLanes::kMost> mayFail{};
    };
    // Whether the view fits at `distance`. Whether it fits only changes once, at the shortest distance
    // that fits (every point moves towards the middle of the screen as the camera backs away), so well
    // beyond a distance seen to fit it fits, and well short of one seen not to it does not: those are
    // answered without projecting, with the answer projecting would give. The margin is far above the
    // rounding of the projections.
    constexpr float kKnownMargin = 1e-3f;
    auto fitsAt = [&](Search& search, float distance) {
        if (distance >= search.fitSeen * (1.0f + kKnownMargin)) return true;
        if (distance <= search.missSeen * (1.0f - kKnownMargin)) return false;
        search.view.Place(in.cameraPoint, distance);
        bool fits = true;
        if (search.bounded) {
            for (uint8_t i = 0; i < search.failing && fits; ++i)
                fits = FitsOne(probes[search.mayFail[i]], search.view, in, side);
        } else {
            if (!lanes) lanes.emplace(probes, in);
            fits = Fits(probes, *lanes, search.view, in, side, failedLast);
        }
        if (fits)
            search.fitSeen = std::min(search.fitSeen, distance);
        else
            search.missSeen = std::max(search.missSeen, distance);
        return fits;
    };
    // The far tile's width with the camera `distance` back, and whether the tile is in front there.
    auto widthAt = [&](PitchView& view, float distance, bool& inFront) {
        view.Place(in.cameraPoint, distance);
        const Vec3 left = view.Project(farLeft), right = view.Project(farRight);
        inFront = left.z > 0.0f && right.z > 0.0f;
        return (right.x - left.x) * in.aspect;
    };
    // The margin is far above the rounding of the projections.
    constexpr float kMargin = 1e-4f;
    auto setLow = [&](Search& search) {
        bool inFront = false;
        const float w = widthAt(search.view, search.hi, inFront);
        search.low = search.done ? w : inFront ? w * (1.0f - kMargin) : 0.0f;
        if (search.done) search.high = w;
    };
    auto setHigh = [&](Search& search) {
        bool inFront = false;
        const float w = widthAt(search.view, search.lo, inFront);
        search.high = inFront ? w * (1.0f + kMargin) : std::numeric_limits<float>::infinity();
    };
    // Takes the bisection's steps up to and with the next one that has to project, or to its end.
    auto step = [&](Search& search, bool toEnd = false) {
        bool movedLo = false, movedHi = false;
        // Where fitsAt answers without projecting, as long as nothing new is seen.
        float fitsFrom = search.fitSeen * (1.0f + kKnownMargin),
              missesTo = search.missSeen * (1.0f - kKnownMargin);
        while (!search.done) {
            const float mid = (search.lo + search.hi) * 0.5f;
            // lo and hi are neighbours: every step left would give lo or hi the value it has.
            if (mid == search.lo || mid == search.hi) {
                search.done = true;
                break;
            }
            const bool known = mid >= fitsFrom || mid <= missesTo;
            bool fits = mid >= fitsFrom;
            if (!known) {
                fits = fitsAt(search, mid);
                fitsFrom = search.fitSeen * (1.0f + kKnownMargin);
                missesTo = search.missSeen * (1.0f - kKnownMargin);
            }
            (fits ? search.hi : search.lo) = mid;
            (fits ? movedHi : movedLo) = true;
            if (++search.steps == kBisections) search.done = true;
            if (!known && !toEnd) break;
        }
        if (search.done || movedHi) setLow(search);
        if (!search.done && movedLo) setHigh(search);
    };

    const float pitchMin = std::min(s.pitchMin, s.pitchMax), pitchMax = std::max(s.pitchMin, s.pitchMax);
    const float fovMin = std::min(s.fovMin, s.fovMax), fovMax = std::max(s.fovMin, s.fovMax);
    std::vector<float> pitchList, fovList;
    for (float pitch = pitchMin; pitch <= pitchMax + 1e-3f; pitch += kPitchStep) pitchList.push_back(pitch);
    for (float fov = fovMin; fov <= fovMax + 1e-3f; fov += kFovStep) fovList.push_back(fov);
    const size_t pitchCount = pitchList.size();
    std::vector<float> slopes(fovList.size());
    for (size_t f = 0; f < fovList.size(); ++f) slopes[f] = PitchView::Slope(fovList[f]);

    // Each view's shortest distance can be worked out from the probes where their bands hold the middle of
    // the screen, as the game's always do: with a band over half the screen a probe can fit only up to
    // some distance, not from one on.
    const bool solvable = in.bottomBand < 0.5f && in.topBand < 0.5f && in.aspect > 0.0f;
    ProbeBounds bounds(probes, in, side, farLeft, farRight);
    // What is known of each view (in the search's order, field of view by field of view) before any
    // projection: its shortest distance, the distance the bisection projects from and the widest the far
    // tile can end.
    struct Outlook {
        bool open = false;     // its top stays clear of the horizon
        bool bounded = false;  // its shortest distance is worked out
        double shortest = 0.0;
        float nearest = 0.0f;
        float widest = std::numeric_limits<float>::infinity();
    };
    std::vector<Outlook> outlook(fovList.size() * pitchCount);
    // Well short of the shortest distance the view does not fit and well beyond it it does, as projecting
    // would answer. The margin is far above the difference between it and the distance the float search
    // finds.
    auto missSeenOf = [](const Outlook& o) { return o.nearest > 0.0f ? o.nearest : -1.0f; };
    auto fitSeenOf = [](const Outlook& o) {
        return static_cast<float>(o.shortest * (1.0 + kKnownMargin) + 1e-3);
    };
    // Whether the view may fit at the farthest distance, and whether it surely does.
    auto mayFit = [&](const Outlook& o) {
        return !o.bounded || !(kFarthest <= missSeenOf(o) * (1.0f - kKnownMargin));
    };
    auto surelyFits = [&](const Outlook& o) {
        return o.bounded && kFarthest >= fitSeenOf(o) * (1.0f + kKnownMargin);
    };
    // Each pitch's cosine and sine, turned on from the last pitch's by the step between them, and the far
    // tile's depth before the camera point.
    std::vector<std::pair<double, double>> turning(pitchCount);
    std::vector<double> farDepth(pitchCount);
    const auto [stepCos, stepSin] = ProbeBounds::Turning(kPitchStep);
    std::vector<double> units(fovList.size()), shortest(fovList.size());
    for (size_t f = 0; f < fovList.size(); ++f) units[f] = 1.0 / static_cast<double>(slopes[f]);
    for (size_t p = 0; p < pitchCount; ++p) {
        if (p > 0 && static_cast<double>(pitchList[p]) - pitchList[p - 1] == kPitchStep) {
            const auto [lastCos, lastSin] = turning[p - 1];
            turning[p] = {lastCos * stepCos - lastSin * stepSin, lastSin * stepCos + lastCos * stepSin};
        } else {
            turning[p] = ProbeBounds::Turning(pitchList[p]);
        }
        if (solvable) {
            bounds.Turn(turning[p].first, turning[p].second);
            bounds.Shortest(units.data(), units.size(), shortest.data());
            farDepth[p] = bounds.FarDepth();
        }
        for (size_t f = 0; f < fovList.size(); ++f) {
            Outlook& o = outlook[f * pitchCount + p];
            o.open = pitchList[p] - fovList[f] * 0.5f >= s.horizonClearance;
            if (!o.open || !solvable || !(slopes[f] > 0.0f)) continue;
            o.bounded = true;
            o.shortest = shortest[f];
            o.nearest = static_cast<float>(std::max(0.0, shortest[f] * (1.0 - kKnownMargin) - 1e-3));
            // The far tile's width only shrinks as the camera backs away: it is no wider than at the
            // nearest distance the bisection can end at.
            const double nearest = o.nearest;
            if (farDepth[p] + nearest > 0.0) {
                const double w = ProbeBounds::FarWidth(farDepth[p] + nearest, slopes[f], bounds.farSpan()) *
                                 (1.0 + kMargin);
                if (!std::isnan(w)) o.widest = static_cast<float>(std::min(w, 1e30));
            }
        }
    }
    // The search takes a view wider than every view before it by more than a thousandth whatever it took
    // before: it starts at the last such view, with the choice it makes there. Such a view surely fits, and
    // its far tile is no narrower than at the distance beyond which it surely fits.
    size_t start = 0;
    {
        std::vector<float> widestBefore(outlook.size());
        float widest = 0.0f;
        for (size_t v = 0; v < outlook.size(); ++v) {
            widestBefore[v] = widest;
            if (outlook[v].open && mayFit(outlook[v])) widest = std::max(widest, outlook[v].widest);
        }
        for (size_t v = outlook.size(); v-- > 0;) {
            const Outlook& o = outlook[v];
            const float wider = widestBefore[v] * 1.001f * (1.0f + 1e-6f);
            if (!o.open || !(o.widest > wider) || !surelyFits(o)) continue;
            const size_t p = v % pitchCount;
            if (!(farDepth[p] > 1e-3)) continue;
            const double farthest =
                static_cast<double>(fitSeenOf(o) * (1.0f + kKnownMargin)) * (1.0 + 1e-6) + 1e-6;
            const double narrowest =
                ProbeBounds::FarWidth(farDepth[p] + farthest, slopes[v / pitchCount], bounds.farSpan()) *
                (1.0 - kMargin);
            if (narrowest > wider) {
                start = v;
                break;
            }
        }
    }

    std::optional<Search> best;
    // Each pitch's axes, worked out once for every field of view that looks at it.
    std::vector<std::optional<PitchView>> pitches(pitchCount);
    for (size_t v = start; v < outlook.size(); ++v) {
        const Outlook& o = outlook[v];
        if (!o.open) continue;
        const size_t f = v / pitchCount, pitchIndex = v % pitchCount;
        const float pitch = pitchList[pitchIndex], fov = fovList[f];
        const bool nearer = std::abs(pitch - s.preferredPitch) < std::abs(pose.pitch - s.preferredPitch);
        // The width a view must exceed to be taken in place of one of width w.
        auto toBeat = [nearer](float w) { return nearer ? w * 0.999f : w * 1.001f; };
        // A view whose far tile is no wider than the best view has to beat cannot be taken: the
        // comparison below would end the same way after bisecting it.
        if (o.bounded && (!mayFit(o) || (best && o.widest <= toBeat(best->low)))) continue;
        if (!pitches[pitchIndex]) pitches[pitchIndex].emplace(pitch, fovMin, in.aspect);
        Search search{PitchView(*pitches[pitchIndex], slopes[f]), pitch, fov};
        if (o.bounded) {
            search.missSeen = missSeenOf(o);
            search.fitSeen = fitSeenOf(o);
            // A probe surely fits wherever the bisection projects if that is well beyond its own shortest
            // distance: only the others are projected, the most demanding first.
            bounds.Turn(turning[pitchIndex].first, turning[pitchIndex].second);
            const double slope = slopes[f];
            const double projected =
                std::max(0.0, static_cast<double>(search.missSeen) * (1.0 - kKnownMargin));
            // A probe whose shortest distance is below this one surely fits from a little short of where the
            // bisection projects first: from its own shortest distance with the margins above and more.
            const double enough =
                (projected * (1.0 - 2e-5) / (1.0 + kKnownMargin) - 1e-3) / (1.0 + kKnownMargin);
            // A row needs what the farther of its probes needs: when it is short of that, so are they.
            std::array<bool, ProbeLanes::kMost> rowMayFail{};
            for (size_t r = 0; r < bounds.rows(); ++r)
                rowMayFail[r] = !(bounds.RowShortest(r, slope) < enough);
            std::array<double, ProbeLanes::kMost> need{};
            search.bounded = true;
            for (size_t i = 0; i < bounds.probes(); ++i) {
                if (!rowMayFail[bounds.rowOf(i)]) continue;
                const double shortest = bounds.ProbeShortest(i, slope);
                if (shortest < enough) continue;
                size_t at = search.failing++;
                for (; at > 0 && need[at - 1] < shortest; --at) {
                    need[at] = need[at - 1];
                    search.mayFail[at] = search.mayFail[at - 1];
                }
                need[at] = shortest;
                search.mayFail[at] = static_cast<uint8_t>(i);
            }
        }
        if (!fitsAt(search, kFarthest)) continue;
        if (fitsAt(search, 0.0f)) {
            search.hi = 0.0f;
            search.done = true;
        } else {
            setHigh(search);
        }
        setLow(search);
        bool taken = !best;  // the first view that fits is taken whatever its width
        while (!taken) {
            const float low = search.low, high = search.high, bestLow = best->low, bestHigh = best->high;
            if (low > toBeat(bestHigh)) {
                taken = true;
            } else if (high <= toBeat(bestLow) || (search.done && best->done)) {
                break;
            } else {
                // Both done gives one of the answers above. Otherwise the wider range is narrowed; when the
                // other view is done and this one's width comes out within the margins of the width it
                // has to beat, no step short of the end tells them apart, and it is bisected to the end.
                const bool narrowBest = search.done || (!best->done && bestHigh / bestLow > high / low);
                Search& narrowed = narrowBest ? *best : search;
                const Search& other = narrowBest ? search : *best;
                // The width the narrowed view is measured against.
                const float against = narrowBest ? other.low / (nearer ? 0.999f : 1.001f) : toBeat(other.low);
                const float middle = (narrowed.low + narrowed.high) * 0.5f;
                step(narrowed, other.done && std::abs(middle - against) <= 3.0f * kMargin * against);
            }
        }
        if (taken) {
            pose.pitch = pitch;
            best = search;
        }
    }
    if (best) {
        while (!best->done) step(*best);
        pose.found = true;
        pose.pitch = best->pitch;
        pose.fov = best->fov;
        pose.distance = best->hi;
    }
    if (!pose.found) {
        pose.pitch = std::clamp(s.preferredPitch, pitchMin, pitchMax);
        pose.fov = fovMax;
        pose.distance = kFarthest;
    }
    return pose;
}

void BoardViewFit::Inject(engine::Container& container) {
    _levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

BoardViewInput BoardViewFit::Gather() const {
    BoardViewInput in;
    const Grid::GridManager* grid = gridManager.get();
    const float cell = grid->cellSize();
    const Vec3 first = grid->GetWorldPosition(0, 0) + Vec3(cell, 0.0f, cell);
    const Vec3 last = grid->GetWorldPosition(grid->width() - 1, grid->height() - 1) + Vec3(cell, 0.0f, cell);
    in.board = {first.x - cell * 0.5f, last.x + cell * 0.5f, first.z - cell * 0.5f, last.z + cell * 0.5f};
    in.cameraPoint = grid->CameraPlacement(grid->width(), grid->height(), cell, grid->originPosition());
    in.levelPoint = MatchProcessController::LevelPlacement(in.cameraPoint);

    // The bar's pads and those of the slots that move with it, as they stand around the bar.
    if (const engine::Transform* bar = matchBar.get()) {
        bool any = false;
        engine::Bounds3 box;
        auto gather = [&](const engine::Transform& root) {
            for (auto* r : root.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
                const engine::Bounds3 b = r->bounds();
                if (!any) box = b;
                else box.Encapsulate(b);
                any = true;
            }
        };
        gather(*bar);
        for (const Follower& f : barFollowers)
            if (const engine::Transform* t = f.transform.get()) gather(*t);
        if (any) {
            const Vec3 p = bar->position();
            in.bar = {box.min().x - p.x, box.max().x - p.x, box.min().z - p.z, box.max().z - p.z};
        }
    }
    const auto data = grid->gameLevelData();
    if (const EnemyGenerator* enemies = enemyGrid ? enemyGrid->gameObject().GetComponent<EnemyGenerator>()
                                                  : nullptr;
        enemies && data && !data->EnemyDataColumnList.empty()) {
        const int across = static_cast<int>(data->EnemyDataColumnList[0].EnemyDataRowList.size());
        const int lines = static_cast<int>(data->EnemyDataColumnList.size());
        const auto [lo, hi] = enemies->LocalCellExtents(across, lines);
        in.enemies = {lo.x - kEnemyHalfSize, hi.x + kEnemyHalfSize, lo.z - kEnemyHalfSize, hi.z + kEnemyHalfSize};
        in.hasEnemies = true;
    }

    in.aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const float h = static_cast<float>(engine::Screen::height());
    in.bottomBand = std::clamp(settings.bottomReserve * scale / h, 0.0f, 0.45f);
    in.topBand = std::clamp(settings.topReserve * scale / h, 0.0f, 0.45f);
    return in;
}

void BoardViewFit::Refit() {
    Grid::GridManager* grid = gridManager.get();
    engine::Camera* cam = camera.get();
    if (!grid || !cam || grid->width() <= 0 || grid->height() <= 0) return;
    const BoardViewInput in = Gather();
    _pose = SolveKept(in, settings);
    if (!_pose.found)
        engine::Log::Warning("BoardViewFit: no view within the authored limits shows the whole " +
                             std::to_string(grid->width()) + "x" + std::to_string(grid->height()) +
                             " board on a " + std::to_string(engine::Screen::width()) + "x" +
                             std::to_string(engine::Screen::height()) + " screen; the widest one is used");

    engine::Transform& eye = cam->transform();
    eye.setLocalEulerAngles(Vec3(_pose.pitch, 0.0f, 0.0f));
    eye.setLocalPosition(-(eye.localRotation() * engine::math::Forward()) * _pose.distance);
    cam->fieldOfView = _pose.fov;

    if (engine::Transform* bar = matchBar.get()) {
        Vec3 local = bar->localPosition();
        local.z = _pose.barZ;
        bar->setLocalPosition(local);
        for (const Follower& f : barFollowers)
            if (engine::Transform* t = f.transform.get()) t->setLocalPosition(local + f.offsetFromBar);
    }
    if (engine::Transform* enemies = enemyGrid.get()) {
        Vec3 local = enemies->localPosition();
        local.z = _pose.enemyZ;
        enemies->setLocalPosition(local);
    }
}

void BoardViewFit::FitGround() {
    engine::Camera* cam = camera.get();
    if (!cam || !_levelManager || !_levelManager->LevelGenerator()) return;
    engine::Transform* parent = _levelManager->LevelGenerator()->LevelParent();
    // Looked for again only when the tree or a list of components changed (each frame otherwise).
    if (parent != _groundParent.get() || _groundFound != engine::Runtime::structureVersion()) {
        _groundParent = parent;
        _groundFound = engine::Runtime::structureVersion();
        _viewGround = parent ? parent->gameObject().GetComponentInChildren<ViewGround>(true) : nullptr;
    }
    ViewGround* ground = _viewGround.get();
    const engine::Transform& eye = cam->transform();
    const engine::Transform* groundParent = ground ? ground->transform().parent() : nullptr;
    // Nothing the key reads has changed since it was last worked out: it would come out the same.
    const GroundStamp& kept = _groundStamp;
    if (kept.holds && cam->fieldOfView == _groundKey.fov && engine::Screen::width() == _groundKey.screenW &&
        engine::Screen::height() == _groundKey.screenH && ground == _groundKey.ground &&
        eye.id() == kept.eye && eye.worldStamp() == kept.eyeStamp &&
        (groundParent ? groundParent->id() == kept.parent && groundParent->worldStamp() == kept.parentStamp
                      : kept.parent == engine::ObjectRegistry::Id{}))
        return;
    GroundKey key;
    key.eye = eye.position();
    key.rotation = eye.rotation();
    key.fov = cam->fieldOfView;
    key.screenW = engine::Screen::width();
    key.screenH = engine::Screen::height();
    key.ground = ground;
    if (groundParent) key.parent = groundParent->position();
    _groundStamp = {eye.id(), groundParent ? groundParent->id() : engine::ObjectRegistry::Id{},
                    eye.worldStamp(), groundParent ? groundParent->worldStamp() : 0u, key == key};
    if (key == _groundKey) return;
    _groundKey = key;
    auto* renderer = ground ? ground->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) return;

    // Where the corners of the screen meet the ground; a ray that never comes down counts as reaching
    // the far clip plane.
    const float groundY = ground->transform().position().y;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    GroundBox box{key.eye.x, key.eye.x, key.eye.z, key.eye.z};
    for (engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(w, 0), engine::Vec2(0, h), engine::Vec2(w, h)}) {
        const engine::Ray ray = cam->ScreenPointToRay(corner);
        float t = cam->farClipPlane;
        if (ray.direction.y < -1e-4f) t = std::min(t, (groundY - ray.origin.y) / ray.direction.y);
        const Vec3 hit = ray.origin + ray.direction * t;
        box.minX = std::min(box.minX, hit.x);
        box.maxX = std::max(box.maxX, hit.x);
        box.minZ = std::min(box.minZ, hit.z);
        box.maxZ = std::max(box.maxZ, hit.z);
    }
    const float m = settings.groundMargin;
    _ground = {box.minX - m, box.maxX + m, box.minZ - m, box.maxZ + m};
    Vec3 centre{(_ground.minX + _ground.maxX) * 0.5f, groundY, (_ground.minZ + _ground.maxZ) * 0.5f};
    if (engine::Transform* p = ground->transform().parent()) centre = p->InverseTransformPoint(centre);
    ground->transform().setLocalPosition(centre);
    renderer->meshSize = Vec3(_ground.width(), renderer->meshSize.y, _ground.depth());
}

void BoardViewFit::LateUpdate() {
    const Grid::GridManager* grid = gridManager.get();
    if (!grid) return;
    Key key;
    key.screenW = engine::Screen::width();
    key.screenH = engine::Screen::height();
    key.boardW = grid->width();
    key.boardH = grid->height();
    key.cell = grid->cellSize();
    key.origin = grid->originPosition();
    if (const auto data = grid->gameLevelData(); data && !data->EnemyDataColumnList.empty()) {
        key.enemiesW = static_cast<int>(data->EnemyDataColumnList[0].EnemyDataRowList.size());
        key.enemiesH = static_cast<int>(data->EnemyDataColumnList.size());
    }
    if (!(key == _key)) {
        _key = key;
        Refit();
    }
    FitGround();
}

}  // namespace GameMechanic
