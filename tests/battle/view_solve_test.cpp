// The view search gives the same view to the bit whatever shortcuts it takes: the traces record screen
// positions. Each pose below was found by the search that bisected every pitch and field of view to
// the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "battle/board_view_fit.h"
#include "platform/math.h"

namespace {

using GameMechanic::BoardViewFitSettings;
using GameMechanic::BoardViewInput;
using GameMechanic::BoardViewPose;

// The board is centred on x = 0 and runs from z = 0 to depth. The camera point rises and draws
// back with the depth: a depth of 7 puts it at y 13, z -6.5. The bands are shares of the screen
// height, so points bound to them must land between 0.3125 and about 0.667.
BoardViewInput Level(float width, float depth, float aspect, bool enemies) {
    BoardViewInput in;
    in.board = {-width * 0.5f, width * 0.5f, 0.0f, depth};
    in.cameraPoint = {0.0f, 6.0f + depth, -3.0f - depth * 0.5f};
    in.levelPoint = {0.0f, 0.0f, depth + 1.0f};
    in.bar = {-4.2f, 4.2f, -0.5f, 0.5f};
    in.enemies = {-1.8f, 1.8f, 0.0f, 3.0f};
    in.hasEnemies = enemies;
    in.aspect = aspect;
    in.bottomBand = 300.0f / 960.0f;
    in.topBand = 320.0f / 960.0f;
    return in;
}

BoardViewInput WithCamera(BoardViewInput in, engine::Vec3 camera, float bands) {
    in.cameraPoint = camera;
    in.bottomBand = in.topBand = bands;
    return in;
}

// Sets the search limits alone; gaps, heights and the side margin keep their defaults.
BoardViewFitSettings Limits(float pitchMin, float pitchMax, float preferred, float fovMin, float fovMax,
                            float horizon) {
    BoardViewFitSettings s;
    s.pitchMin = pitchMin;
    s.pitchMax = pitchMax;
    s.preferredPitch = preferred;
    s.fovMin = fovMin;
    s.fovMax = fovMax;
    s.horizonClearance = horizon;
    return s;
}

TEST(SolveBoardView, GivesTheViewOfTheFullSearchToTheBit) {
    struct Case {
        std::string name;
        BoardViewInput in;
        BoardViewFitSettings settings;
        BoardViewPose want;
    };
    const float phone = 540.0f / 960.0f;
    // Hexadecimal floats state every bit of the wanted pose: 0x1.0ap+6f is a pitch of 66.5. In the
    // last case the steepest pitch less half the smallest field of view is 52 - 15 = 37, under the
    // clearance of 40, so no pair passes and the fallback is wanted: the upper limits 52 and 31,
    // at distance 400.
    const std::vector<Case> cases = {
        {"high camera", WithCamera(Level(5, 7, phone, true), {0.0f, 20.0f, -2.0f}, 0.3f), {},
         {true, 0x1.0ap+6f, 0x1.4p+5f, 0x1.7254b2p+4f}},
        {"lower camera, thin bands", WithCamera(Level(5, 7, phone, true), {0.0f, 14.0f, -2.0f}, 0.1f), {},
         {true, 0x1.d8p+5f, 0x1.ep+4f, 0x1.a5d37ap+3f}},
        {"small board", Level(3, 1, phone, true), {}, {true, 0x1.9p+5f, 0x1.9p+5f, 0x1.45e43ap+4f}},
        {"wide board, landscape", Level(9, 6, 960.0f / 540.0f, true), {},
         {true, 0x1.9p+5f, 0x1.9p+5f, 0x1.c00bc4p+4f}},
        {"tall board, narrow phone, no enemies", Level(5, 12, 390.0f / 844.0f, false), {},
         {true, 0x1.9p+5f, 0x1.9p+5f, 0x1.6985f8p+3f}},
        {"narrow limits", Level(6, 8, 768.0f / 1024.0f, true), Limits(55, 58, 56, 32, 36, 8),
         {true, 0x1.b8p+5f, 0x1p+5f, 0x1.594aeep+6f}},
        {"no view fits", Level(4, 4, phone, true), Limits(50, 52, 62, 30, 31, 40),
         {false, 0x1.ap+5f, 0x1.fp+4f, 0x1.9p+8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardViewPose pose = GameMechanic::SolveBoardView(c.in, c.settings);
        EXPECT_EQ(pose.found, c.want.found);
        // Exact equality on purpose: a tolerance would hide a shortcut that shifts the last bit.
        EXPECT_EQ(pose.pitch, c.want.pitch);
        EXPECT_EQ(pose.fov, c.want.fov);
        EXPECT_EQ(pose.distance, c.want.distance);
    }
}

// The search as the game defines it, with no shortcut: every pitch and field of view within the limits
// bisected to the end, each taken when its far tile comes out wider than the best so far by a
// thousandth (or within a thousandth and nearer the preferred pitch).
BoardViewPose FullSearch(const BoardViewInput& in, const BoardViewFitSettings& s) {
    using engine::Vec3;
    BoardViewPose pose;
    // An offset from the level point that puts the bar's near edge barGap beyond the board's far
    // edge. With the board ending at 7, the level point at 8 and the bar starting at -0.5, it is
    // barGap - 0.5.
    pose.barZ = in.board.maxZ + s.barGap - in.bar.minZ - in.levelPoint.z;
    // Puts the enemies' near edge enemyGap beyond the bar's far edge. The level point cancels out
    // on paper, but dropping it could change the rounding.
    pose.enemyZ = in.levelPoint.z + pose.barZ + in.bar.maxZ + s.enemyGap - in.enemies.minZ - in.levelPoint.z;
    struct Probe {
        Vec3 point;
        bool inBand;
    };
    std::vector<Probe> probes;
    // Adds the four corners of a flat rectangle at height y. With minZ equal to maxZ each corner
    // goes in twice, which does not change the result of a test that all points must pass.
    auto box = [&](float minX, float maxX, float minZ, float maxZ, float y, bool inBand) {
        for (float x : {minX, maxX})
            for (float z : {minZ, maxZ}) probes.push_back({{x, y, z}, inBand});
    };
    const auto& b = in.board;
    box(b.minX, b.maxX, b.minZ, b.maxZ, 0.0f, true);
    // Item tops along the far edge may reach into the bands but must stay on the screen.
    box(b.minX, b.maxX, b.maxZ, b.maxZ, s.itemHeight, false);
    const float barX = in.levelPoint.x, barZ = in.levelPoint.z + pose.barZ;
    box(in.bar.minX + barX, in.bar.maxX + barX, in.bar.minZ + barZ, in.bar.maxZ + barZ, 0.02f, true);
    if (in.hasEnemies) {
        const float ex = in.levelPoint.x, ez = in.levelPoint.z + pose.enemyZ;
        const auto& e = in.enemies;
        box(e.minX + ex, e.maxX + ex, e.minZ + ez, e.maxZ + ez, 0.0f, true);
        box(e.minX + ex, e.maxX + ex, e.maxZ + ez, e.maxZ + ez, s.enemyHeight, true);
    }
    // At most a fifth of the width is kept free on each side, so three fifths always remain.
    const float side = std::clamp(s.sideMargin, 0.0f, 0.2f);
    const float midX = (b.minX + b.maxX) * 0.5f;
    // The ends of a span one unit wide, centred on the board and half a unit inside its far edge;
    // its projected width is the score of a view.
    const Vec3 farLeft{midX - 0.5f, 0.0f, b.maxZ - 0.5f}, farRight{midX + 0.5f, 0.0f, b.maxZ - 0.5f};
    // The eye backs away from the camera point along the view direction, so distance 0 is the
    // camera point itself.
    auto eyeAt = [&](float pitch, float distance) {
        return in.cameraPoint - (engine::math::Euler(pitch, 0.0f, 0.0f) * engine::math::Forward()) * distance;
    };
    auto fits = [&](float pitch, float fov, float distance) {
        const Vec3 eye = eyeAt(pitch, distance);
        for (const Probe& p : probes) {
            const Vec3 at = GameMechanic::ProjectForPitch(eye, pitch, fov, in.aspect, p.point);
            const float low = p.inBand ? in.bottomBand : 0.0f, high = p.inBand ? 1.0f - in.topBand : 1.0f;
            if (at.z < 0.5f || at.x < side || at.x > 1.0f - side || at.y < low || at.y > high) return false;
        }
        return true;
    };
    const float pitchMin = std::min(s.pitchMin, s.pitchMax), pitchMax = std::max(s.pitchMin, s.pitchMax);
    const float fovMin = std::min(s.fovMin, s.fovMax), fovMax = std::max(s.fovMin, s.fovMax);
    bool any = false;
    float bestWidth = 0.0f;
    // The small tolerance keeps the last step when rounding lands just past the limit. Limits of
    // 32 to 36 try 32 alone, as the next step is 37.
    for (float fov = fovMin; fov <= fovMax + 1e-3f; fov += 5.0f)
        for (float pitch = pitchMin; pitch <= pitchMax + 1e-3f; pitch += 0.5f) {
            // A pair that does not fit even at 400 is dropped here, because the bisection below
            // needs an upper end that fits.
            if (pitch - fov * 0.5f < s.horizonClearance || !fits(pitch, fov, 400.0f)) continue;
            float lo = 0.0f, hi = 400.0f;
            // Distance 0 is tested first so that the bisection can start from a lower end known to
            // fail; it would otherwise come close to 0 without returning it.
            if (fits(pitch, fov, 0.0f)) {
                hi = 0.0f;
            } else {
                // Through the loop lo does not fit and hi does, so hi can be used whenever it
                // ends.
                for (int step = 0; step < 36; ++step) {
                    const float mid = (lo + hi) * 0.5f;
                    // The midpoint equals an end once no float lies between them, so further steps
                    // would change nothing.
                    if (mid == lo || mid == hi) break;
                    (fits(pitch, fov, mid) ? hi : lo) = mid;
                }
            }
            const Vec3 eye = eyeAt(pitch, hi);
            const float width = (GameMechanic::ProjectForPitch(eye, pitch, fov, in.aspect, farRight).x -
                                 GameMechanic::ProjectForPitch(eye, pitch, fov, in.aspect, farLeft).x) *
                                in.aspect;
            const bool nearer = std::abs(pitch - s.preferredPitch) < std::abs(pose.pitch - s.preferredPitch);
            // The first view that fits is taken whatever its width. With a best width of 0.2, a
            // pitch nearer the preferred one then needs more than 0.1998 and any other more than
            // 0.2002. An accepted width may thus be slightly smaller than the last, which makes
            // the order of the loops part of the result.
            if (!any || width > (nearer ? bestWidth * 0.999f : bestWidth * 1.001f)) {
                any = true;
                bestWidth = width;
                pose.pitch = pitch;
                pose.fov = fov;
                pose.distance = hi;
            }
        }
    pose.found = any;
    return pose;
}

// Boards, cameras, screens, bands and limits drawn at random: the search with its shortcuts finds the
// view of the full search to the bit, in the views that fit (those that do not take the fallback above).
// The last cases have a band over half the screen, where no view's shortest distance is worked out
// beforehand and every probe is projected.
TEST(SolveBoardView, GivesTheFullSearchsViewOnRandomLevelsAndScreens) {
    // The seed fixes the engine's numbers, but the standard leaves the distribution's method open,
    // so the levels can differ between libraries. Both searches get the same input either way.
    std::mt19937 rng(7);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const float aspects[] = {540.f / 960, 390.f / 844, 480.f / 1040, 1080.f / 2400, 768.f / 1024, 960.f / 540};
    for (int i = 0; i < 52; ++i) {
        const float cell = uniform(0.8f, 1.5f), width = float(1 + rng() % 20) * cell, depth = float(1 + rng() % 20) * cell;
        BoardViewInput in;
        in.board.minX = -width * 0.5f;
        in.board.maxX = width * 0.5f;
        in.board.minZ = uniform(-2.0f, 2.0f);
        in.board.maxZ = in.board.minZ + depth;
        in.cameraPoint = {uniform(-1.0f, 1.0f), uniform(3.0f, 30.0f), uniform(-15.0f, 2.0f)};
        in.levelPoint = {uniform(-1.0f, 1.0f), 0.0f, in.board.maxZ + uniform(0.0f, 3.0f)};
        in.bar = {-uniform(2.0f, 6.0f), uniform(2.0f, 6.0f), -uniform(0.3f, 1.0f), uniform(0.3f, 1.0f)};
        in.enemies = {-uniform(1.0f, 6.0f), uniform(1.0f, 6.0f), 0.0f, uniform(1.0f, 8.0f)};
        in.hasEnemies = rng() % 4 != 0;
        in.aspect = rng() % 4 ? aspects[rng() % 6] : uniform(0.3f, 2.0f);
        in.bottomBand = uniform(0.0f, 0.45f);
        in.topBand = uniform(0.0f, 0.45f);
        // From case 40 on, odd cases widen the bottom band and even ones the top. With 0.6 and
        // 0.45 the two overlap, no point can satisfy both, and both searches must report that
        // nothing fits.
        if (i >= 40) (i % 2 ? in.bottomBand : in.topBand) = uniform(0.5f, 0.6f);
        BoardViewFitSettings s;
        if (rng() % 3 == 0) {
            // The zeros are replaced just below, since each upper limit is drawn as an addition to
            // its lower one.
            s = Limits(uniform(30, 70), 0, uniform(30, 90), uniform(20, 45), 0, uniform(0, 20));
            s.pitchMax = s.pitchMin + uniform(0, 25);
            s.fovMax = s.fovMin + uniform(0, 25);
            s.sideMargin = uniform(0.0f, 0.1f);
        }
        SCOPED_TRACE("case " + std::to_string(i));
        const BoardViewPose want = FullSearch(in, s), pose = GameMechanic::SolveBoardView(in, s);
        ASSERT_EQ(pose.found, want.found);
        // Without a fitting view FullSearch leaves pitch, field of view and distance at their
        // defaults, so there is no fallback to compare with.
        if (!want.found) continue;
        EXPECT_EQ(pose.pitch, want.pitch);
        EXPECT_EQ(pose.fov, want.fov);
        EXPECT_EQ(pose.distance, want.distance);
    }
}

}  // namespace
