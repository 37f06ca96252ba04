// The level's view on the phones the game ships for: boards from one tile to twenty by twenty, with no
// cameraOffset, played in the real game at each screen size. Every tile takes a click where it shows,
// the bar and its extra slots lie clear of the interface with a gap to the board, the enemies are in
// view and the ground lies under every corner of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_host.h"
#include "tools/sim/sim_session.h"
#include "tools/sim/tile_screen_point.h"
#include "battle/board_view_fit.h"
#include "battle/enemy_generator.h"
#include "battle/standard_enemy.h"
#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "flow/level_generator.h"
#include "flow/level_manager.h"
#include "matchbar/match_holder_point.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "support/temp_dir.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;

struct Size {
    int w, h;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }
const Size kScreens[] = {{540, 960}, {390, 844}, {480, 1040}, {1080, 2400}, {768, 1024}, {960, 540}};

// A board of empty tiles with one line of soldiers nearest the camera, before the largest enemy grid
// the game ships.
nlohmann::json Level(int width, int height) {
    using nlohmann::json;
    json lines = json::array();
    for (int y = 0; y < height; ++y) {
        json row = json::array();
        for (int x = 0; x < width; ++x) {
            json item = {{"close", false}, {"itemType", "Empty"}};
            if (y == 0 && x < 3)
                item = {{"close", false}, {"itemType", "Soldier"},
                        {"soldierData", {{"materialIndex", 0}, {"value", "+1"}}}};
            row.push_back({{"itemData", item}});
        }
        lines.push_back({{"LevelSoldierDataRowList", row}});
    }
    json enemies = json::array();
    for (int j = 0; j < 3; ++j) {
        json row = json::array();
        for (int i = 0; i < 5; ++i) row.push_back({{"enemyData", {{"Value", 1}}}});
        enemies.push_back({{"EnemyDataRowList", row}});
    }
    return {{"levelPrefab", "LevelScenery"},
            {"cameraOffset", {0, 0, 0}},
            {"LevelSoldierDataColumn", lines},
            {"EnemyDataColumnList", enemies}};
}

// The screen box of a world box's top face.
engine::Rect ScreenBox(const engine::Camera& camera, const engine::Bounds3& b) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float x : {b.min().x, b.max().x})
        for (float z : {b.min().z, b.max().z}) {
            const Vec3 s = camera.WorldToScreenPoint({x, b.max().y, z});
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A headless game of a w x h board level written into `dir`, run to its first tap; empty when it did not
// start (the failure is recorded).
std::unique_ptr<app::SimSession> StartedAtFirstTap(const test_support::TempDir& dir, int w, int h) {
    std::ofstream(dir / "level.json") << Level(w, h).dump();
    app::SimOptions options;
    options.levelFile = dir / "level.json";
    options.realServices = false;
    auto session = std::make_unique<app::SimSession>(options, app::TraceSink{});
    std::string error;
    if (!session->Start(error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    if (session->Run() != app::SimSession::Pause::TapDue) {
        ADD_FAILURE() << "the game did not wait for a tap";
        return nullptr;
    }
    return session;
}

class ViewFitTest : public testing::TestWithParam<Size> {};

TEST_P(ViewFitTest, EveryTileTakesClicksAndTheBarStaysClear) {
    const Size board = GetParam();
    test_support::TempDir dir("view-fit");
    auto started = StartedAtFirstTap(dir, board.w, board.h);
    ASSERT_TRUE(started);
    app::SimSession& session = *started;
    engine::Runtime& runtime = session.host().runtime();
    auto* grid = runtime.FindObjectOfType<GridManager>();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->width(), board.w);

    for (const Size screen : kScreens) {
        engine::Screen::SetSize(screen.w, screen.h);
        session.host().Step();
        SCOPED_TRACE(std::to_string(board.w) + "x" + std::to_string(board.h) + " board on " +
                     std::to_string(screen.w) + "x" + std::to_string(screen.h));
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_TRUE(camera);
        const engine::Rect whole{0, 0, float(screen.w), float(screen.h)};

        float boardTop = -1e9f;
        int unclickable = 0;
        for (int y = 0; y < board.h; ++y)
            for (int x = 0; x < board.w; ++x) {
                GridTile* tile = grid->GetGridTile(x, y);
                const Vec3 s = app::TileScreenPoint(*tile, *camera);
                const Vec2 point{s.x, s.y};
                engine::RaycastHit hit;
                const bool ok = s.z > 0 && whole.Contains(point) && !engine::UiSystem::HitTest(point) &&
                                runtime.physics().Raycast(camera->ScreenPointToRay(point), hit, 1000.0f) &&
                                hit.collider == tile->collider();
                if (!ok && ++unclickable <= 3) ADD_FAILURE() << "tile " << x << "," << y << " takes no click";
                boardTop = std::max(boardTop, ScreenBox(*camera, tile->collider()->bounds()).max().y);
            }

        // The slots, the extra slot and the extra collect tile that the ability shows.
        std::vector<engine::MeshRenderer*> pads;
        for (auto* slot : runtime.FindObjectsOfType<Marlune::MatchArea::MatchHolderPoint>(true))
            pads.push_back(slot->GetComponent<engine::MeshRenderer>());
        if (auto* extra = runtime.Find("ExtraItemHolder"))
            pads.push_back(extra->GetComponent<engine::MeshRenderer>());
        ASSERT_GE(pads.size(), 9u);
        float barBottom = 1e9f, slotHeight = 1e9f;
        for (auto* pad : pads) {
            ASSERT_TRUE(pad);
            const engine::Rect r = ScreenBox(*camera, pad->bounds());
            barBottom = std::min(barBottom, r.y);
            slotHeight = std::min(slotHeight, r.height);
            for (Vec2 corner : {Vec2(r.x, r.y), Vec2(r.max().x, r.y), Vec2(r.x, r.max().y), Vec2(r.max().x, r.max().y)}) {
                EXPECT_TRUE(whole.Contains(corner)) << pad->gameObject().name() << " is cut off";
                EXPECT_FALSE(engine::UiSystem::HitTest(corner)) << pad->gameObject().name() << " is covered";
            }
        }
        EXPECT_GE(barBottom - boardTop, slotHeight / 3.0f) << "the bar crowds the board";

        auto enemies = runtime.FindObjectsOfType<GameMechanic::StandardEnemy>();
        EXPECT_EQ(enemies.size(), 15u);
        for (auto* enemy : enemies) {
            const Vec3 s = camera->WorldToScreenPoint(enemy->transform().position());
            EXPECT_TRUE(s.z > 0 && whole.Contains({s.x, s.y})) << "an enemy is out of view";
        }

        auto* ground = runtime.FindObjectOfType<GameMechanic::ViewGround>();
        ASSERT_TRUE(ground);
        const engine::Bounds3 g = ground->GetComponent<engine::MeshRenderer>()->bounds();
        for (Vec2 corner : {Vec2(0, 0), Vec2(float(screen.w), 0), Vec2(0, float(screen.h)),
                            Vec2(float(screen.w), float(screen.h))}) {
            const engine::Ray ray = camera->ScreenPointToRay(corner);
            ASSERT_LT(ray.direction.y, 0.0f) << "the sky shows";
            const Vec3 hit = ray.origin + ray.direction * ((g.center.y - ray.origin.y) / ray.direction.y);
            EXPECT_TRUE(hit.x >= g.min().x && hit.x <= g.max().x && hit.z >= g.min().z && hit.z <= g.max().z)
                << "background shows at a corner of the screen";
        }
    }
    engine::Screen::SetSize(540, 960);
}

// A game on the same board and screen takes the view found before; a changed setting is a new question.
TEST(ViewFitKept, AChangedSettingIsFittedAgain) {
    test_support::TempDir dir("view-fit-kept");
    auto started = StartedAtFirstTap(dir, 5, 6);
    ASSERT_TRUE(started);
    app::SimSession& session = *started;
    auto* fit = session.host().runtime().FindObjectOfType<GameMechanic::BoardViewFit>();
    ASSERT_TRUE(fit);
    const GameMechanic::BoardViewPose first = fit->pose();
    ASSERT_TRUE(first.found);

    const GameMechanic::BoardViewFitSettings authored = fit->settings;
    ASSERT_NE(first.fov, 50.0f);
    fit->settings.fovMin = fit->settings.fovMax = 50.0f;  // one field of view left to choose
    fit->Refit();
    EXPECT_EQ(fit->pose().fov, 50.0f);

    fit->settings = authored;
    fit->Refit();
    EXPECT_EQ(fit->pose().fov, first.fov);
    EXPECT_EQ(fit->pose().pitch, first.pitch);
    EXPECT_EQ(fit->pose().distance, first.distance);
}

INSTANTIATE_TEST_SUITE_P(Boards, ViewFitTest,
                         testing::Values(Size{1, 1}, Size{3, 1}, Size{5, 6}, Size{9, 9}, Size{4, 14},
                                         Size{14, 4}, Size{20, 20}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
