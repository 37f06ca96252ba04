// The view search gives the same view to the bit whatever shortcuts it takes: the traces record screen
// positions. Each pose below was found by the search that bisected every pitch and field of view to
// the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/board_view_fit.h"

namespace {

using GameMechanic::BoardViewFitSettings;
using GameMechanic::BoardViewInput;
using GameMechanic::BoardViewPose;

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
        EXPECT_EQ(pose.pitch, c.want.pitch);
        EXPECT_EQ(pose.fov, c.want.fov);
        EXPECT_EQ(pose.distance, c.want.distance);
    }
}

}  // namespace
