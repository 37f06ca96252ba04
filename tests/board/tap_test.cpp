// The player's tap, through the engine's click path only: its five conditions, the walk along the path
// at 0.15 s a tile into the match bar, the vacated tile, and hidden soldiers revealed as they become
// tappable.
#include <gtest/gtest.h>

#include <functional>

#include "battle/animation_controller.h"
#include "board/mysterious_item.h"
#include "board_world.h"
#include "core/game_events.h"
#include "platform/animator.h"

namespace board_test {
namespace {

using Corvane::Core::GameEvents;

constexpr const char* kHandedToBar = "no match bar in the scene";

// Counts the clicked-soldier events while it lives.
struct ClickedSoldiers {
    ClickedSoldiers() {
        id = GameEvents::ClickedSoldierEvent.AddListener([this](TileSoldier* s) { seen.push_back(s); });
    }
    ~ClickedSoldiers() { GameEvents::ClickedSoldierEvent.RemoveListener(id); }
    std::vector<TileSoldier*> seen;
    int id = 0;
};

bool Walks(TileItem* item) {
    auto* soldier = item ? item->GetComponent<TileSoldier>() : nullptr;
    auto* animation = soldier ? soldier->GetTileSoldierAnimationController() : nullptr;
    auto* animator = animation ? animation->GetAnimator() : nullptr;
    if (!animator) return false;
    const auto& log = animator->triggerLog();
    return std::find(log.begin(), log.end(), "Walk") != log.end();
}

struct RefusedTap {
    const char* name;
    std::vector<std::string> rows;
    int x, y;
    std::function<void(BoardWorld&)> prepare;
};

class RefusedTapTest : public ::testing::TestWithParam<RefusedTap> {};

TEST_P(RefusedTapTest, NothingHappens) {
    const auto& c = GetParam();
    BoardWorld world;
    world.Load(Board(c.rows, {{{0, 1}, {2}}}));
    world.Advance(0.2f);
    if (c.prepare) c.prepare(world);
    engine::Ref<TileItem> item = world.Item(c.x, c.y);
    const engine::Vec3 before = item ? item->transform().position() : engine::Vec3(0.0f);
    const size_t sounds = BoardWorld::SoundCount(), haptics = BoardWorld::HapticCount();
    ClickedSoldiers clicked;
    engine::LogCapture log;

    world.Tap(c.x, c.y);
    world.Advance(0.5f);
    EXPECT_EQ(BoardWorld::SoundCount(), sounds);
    EXPECT_EQ(BoardWorld::HapticCount(), haptics);
    EXPECT_TRUE(clicked.seen.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, kHandedToBar), 0);
    EXPECT_EQ(world.Item(c.x, c.y), item.get());
    if (item) {
        EXPECT_EQ(item->transform().position(), before);
        EXPECT_FALSE(Walks(item.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, RefusedTapTest,
    ::testing::Values(
        RefusedTap{"NotPlaying",
                   {"0"},
                   0,
                   0,
                   [](BoardWorld& w) { w.gameManager->State = Managers::GameState::Finished; }},
        RefusedTap{"EmptyTile", {".0"}, 0, 0, {}}, RefusedTap{"BlockedTile", {"#.", "00"}, 0, 1, {}},
        RefusedTap{"Spawner", {"v.", "00"}, 0, 1, {}},
        RefusedTap{"SoldierWithoutAPath", {"00", "10"}, 0, 0, {}},
        RefusedTap{
            "TileWithoutAColour", {"0"}, 0, 0, [](BoardWorld& w) { w.Tile(0, 0)->ItemMaterialID = -1; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TapTest, AnExitRowSoldierStepsInPlaceAndEntersTheBar) {
    BoardWorld world;
    world.Load(Board({"#3#", "#0#"}));
    world.Advance(0.2f);
    engine::Ref<TileItem> soldier = world.Item(1, 1);
    const engine::Vec3 start = soldier->transform().position();
    ClickedSoldiers clicked;
    engine::LogCapture log;

    world.Tap(1, 1);
    EXPECT_EQ(BoardWorld::SoundCount(), 1u);
    EXPECT_EQ(BoardWorld::HapticCount(), 1u);
    EXPECT_TRUE(Walks(soldier.get()));
    ASSERT_EQ(clicked.seen.size(), 1u);
    EXPECT_EQ(clicked.seen[0], soldier->GetComponent<TileSoldier>());
    // The tile is vacated at once and the soldier behind it gains the path.
    GridTile* tile = world.Tile(1, 1);
    EXPECT_FALSE(tile->tileItem);
    EXPECT_EQ(tile->ItemMaterialID, -1);
    EXPECT_TRUE(tile->isWalkable);
    EXPECT_TRUE(world.Tile(1, 0)->hasValidPath);
    EXPECT_EQ(BoardWorld::Outline(soldier.get()), 0.0f);  // no outline while walking

    world.Advance(0.1f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, kHandedToBar), 0);
    world.Advance(0.1f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, kHandedToBar), 1);
    EXPECT_EQ(clicked.seen.size(), 1u);
    EXPECT_NEAR(soldier->transform().position().x, start.x, 1e-5f);
    EXPECT_NEAR(soldier->transform().position().z, start.z, 1e-5f);
    // It stays anchored to its board tile while it stands in the bar.
    EXPECT_TRUE(soldier->transform().IsChildOf(tile->transform()));

    // A second tap on the vacated tile does nothing.
    world.Tap(1, 1);
    EXPECT_EQ(BoardWorld::SoundCount(), 1u);
}

TEST(TapTest, TheWalkTakes015SecondsATile) {
    BoardWorld world;
    world.Load(Board({"#.#", "#.#", "#.#", "#0#"}));
    world.Advance(0.2f);
    engine::Ref<TileItem> soldier = world.Item(1, 0);
    ClickedSoldiers clicked;
    engine::LogCapture log;
    world.Tap(1, 0);

    // After each step the soldier stands on the next tile of its path: (1,0), (1,1), (1,2), (1,3).
    const float step = TileItem::kStepDuration, slack = 2 * kFrame;
    float elapsed = kFrame;
    for (int k = 1; k <= 4; ++k) {
        world.Advance(step * static_cast<float>(k) - slack - elapsed);
        elapsed = step * static_cast<float>(k) - slack;
        EXPECT_EQ(clicked.seen.size(), static_cast<size_t>(k)) << "before step " << k << " ends";
        world.Advance(2 * slack);
        elapsed += 2 * slack;
        EXPECT_EQ(clicked.seen.size(), static_cast<size_t>(k == 4 ? 4 : k + 1)) << "after step " << k;
        const engine::Vec3 tile = world.Tile(1, k - 1)->transform().position();
        // Two frames into the next step: a little past the tile, at most 2 / 9 of a cell.
        EXPECT_NEAR(soldier->transform().position().z, tile.z, 0.25f) << "step " << k;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, kHandedToBar), k == 4 ? 1 : 0) << "step " << k;
    }
    EXPECT_NEAR(soldier->transform().position().z, world.Tile(1, 3)->transform().position().z, 1e-5f);
}

TEST(TapTest, HiddenSoldiersShowWhenTheyBecomeTappable) {
    BoardWorld world;
    world.Load(Board({"#a#", "#0#", "#b#"}));
    TileItem* front = world.Item(1, 2);  // on the exit row: tappable, so revealed at once
    EXPECT_FALSE(front->IsHidden());
    EXPECT_TRUE(front->renderer()->gameObject().activeSelf());

    engine::Ref<TileItem> back = world.Item(1, 0);
    ASSERT_TRUE(back->IsHidden());
    engine::Ref<engine::SceneObject> marker = &back->mysteriousItemClone()->gameObject();
    EXPECT_FALSE(back->renderer()->gameObject().activeSelf());
    auto* soldier = back->GetComponent<TileSoldier>();
    EXPECT_FALSE(soldier->valueText->gameObject().activeSelf());
    world.Advance(0.05f);
    EXPECT_TRUE(marker->transform().IsChildOf(back->transform()));  // joined the soldier after the delay

    world.Tap(1, 2);
    world.Tap(1, 1);  // the hidden soldier's path opens: it shows at once
    EXPECT_FALSE(back->IsHidden());
    EXPECT_TRUE(back->renderer()->gameObject().activeSelf());
    EXPECT_TRUE(soldier->valueText->gameObject().activeSelf());
    EXPECT_EQ(soldier->valueText->text, "+1");
    EXPECT_FALSE(marker);
}

}  // namespace
}  // namespace board_test
