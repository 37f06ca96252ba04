// The match bar on its own: placing and regrouping by colour, match detection with items still moving,
// four of a colour, the extra slot (its shrink, its replacement, its soldier in a four-soldier merge),
// the bar-full loss, the rotation an item keeps in a slot, and the tuning asset's loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "matchbar/animations_config_so.h"
#include "matchbar/bar_world.h"
#include "support/temp_dir.h"

namespace bar_test {
namespace {

constexpr int N = -1;  // an empty slot

TEST(MatchBar, RegroupsByColourAndMatchesThreeInPosition) {
    BarWorld w;
    TileSoldier* a1 = w.Soldier(A);
    TileSoldier* b = w.Soldier(B);
    TileSoldier* a2 = w.Soldier(A);
    TileSoldier* a3 = w.Soldier(A);
    w.Fill({a1, b, a2});
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{A, A, B, N, N, N, N}));

    // The arrival takes the fourth slot and the same step regroups the bar.
    w.Arrive(a3);
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{A, A, A, B, N, N, N}));
    EXPECT_EQ(w.SlotItem(2), BarWorld::Item(a3));

    // When the moves end the three leave together; B waits in the fourth slot for the compaction.
    w.Advance(0.22f);
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{N, N, N, B, N, N, N}));
    w.Advance(0.1f);
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{B, N, N, N, N, N, N}));
    w.Advance(0.25f);
    EXPECT_LT(engine::math::Distance(b->transform().position(), w.SlotPosition(0)), 1e-3f);
    EXPECT_EQ(w.gameFailedEvents, 0);
}

TEST(MatchBar, FourOfAColourMatchTheFirstThreeAndLeaveTheExtraItemAlone) {
    BarWorld w;
    TileSoldier* a1 = w.Soldier(A);
    TileSoldier* a2 = w.Soldier(A);
    w.Fill({a1, a2, w.Soldier(B), w.Soldier(C), w.Soldier(D)});
    TileSoldier* a3 = w.Soldier(A);
    TileSoldier* a4 = w.Soldier(A);
    TileSoldier* extra = w.Soldier(A);
    w.Arrive(a3);
    w.Advance(0.05f);
    w.Arrive(a4);  // the seventh: the bar is full
    w.Advance(0.05f);
    w.Arrive(extra);
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), BarWorld::Item(extra));

    w.Advance(0.12f);  // the first regrouping has ended: three A are in position
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{N, N, N, A, B, C, D}));
    EXPECT_EQ(w.SlotItem(3), BarWorld::Item(a4));
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), BarWorld::Item(extra));

    // The merge of the three: one survivor, and the fourth A and the extra A untouched by it.
    std::vector<engine::Ref<TileSoldier>> three{a1, a2, a3};
    engine::Ref<TileSoldier> fourth(a4), extraRef(extra);
    w.Advance(1.0f);
    int alive = 0;
    for (auto& s : three) alive += s ? 1 : 0;
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(fourth);
    EXPECT_TRUE(extraRef);
}

TEST(MatchBar, AMatchWaitsForAnItemStillMovingWhileTheFullBarCountsIt) {
    BarWorld w;
    TileSoldier* a1 = w.Soldier(A);
    w.Fill({a1, w.Soldier(B), w.Soldier(C), w.Soldier(D), w.Soldier(E)});
    TileSoldier* a2 = w.Soldier(A);
    TileSoldier* a3 = w.Soldier(A);
    w.Arrive(a2);
    w.Advance(0.1f);
    w.Arrive(a3);  // the seventh item, on its first move into the bar

    // The first regrouping ends: a3 is not in position, so A counts 2 and nothing matches; the bar is
    // full, but a3 makes three of a colour, so the level is not lost.
    w.Advance(0.12f);
    EXPECT_FALSE(BarWorld::Item(a3)->isInHoldingPosition);
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{A, A, A, B, C, D, E}));
    EXPECT_EQ(w.gameFailedEvents, 0);
    EXPECT_FALSE(w.Finished());

    // a3's own regrouping ends and the match follows.
    w.Advance(0.1f);
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{N, N, N, B, C, D, E}));
    EXPECT_EQ(w.checker->CountOf(A), 0);
}

TEST(MatchBar, AFullBarWithoutThreeOfAColourLosesTheLevel) {
    BarWorld w;
    w.Fill({w.Soldier(A), w.Soldier(A), w.Soldier(B), w.Soldier(B), w.Soldier(C), w.Soldier(C)});
    EXPECT_EQ(w.gameFailedEvents, 0);
    EXPECT_FALSE(w.Finished());

    w.Fill({w.Soldier(D)});
    EXPECT_EQ(w.gameFailedEvents, 1);
    EXPECT_TRUE(w.failedEventBeforeLevelFailed);
    EXPECT_TRUE(w.Finished());
    EXPECT_EQ(w.AnalyticsCount("level_failed"), 1);

    // The next regrouping checks again; the game has ended, so nothing more reaches it.
    w.Fill({w.Soldier(E)});
    EXPECT_EQ(w.AnalyticsCount("level_failed"), 1);
}

TEST(MatchBar, TheExtraSlotTakesAnArrivalOfAFullBarAndShrinksItToFit) {
    BarWorld w;
    w.Fill(
        {w.Soldier(A), w.Soldier(A), w.Soldier(B), w.Soldier(B), w.Soldier(C), w.Soldier(C), w.Soldier(D)});
    TileSoldier* first = w.Soldier(E);
    const engine::Vec3 scale = first->transform().localScale();
    w.Arrive(first);
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), BarWorld::Item(first));
    EXPECT_TRUE(BarWorld::Item(first)->isHeld);
    w.Advance(0.65f);
    EXPECT_TRUE(BarWorld::Item(first)->isInHoldingPosition);
    EXPECT_LT(
        engine::math::Distance(first->transform().position(), w.bar->extraItemHolder->transform().position()),
        1e-3f);
    // Fitted to the slots' authored half-size: smaller, but not gone.
    const float ratio = first->transform().localScale().x / scale.x;
    EXPECT_GT(ratio, 0.05f);
    EXPECT_LT(ratio, 1.0f);

    // A second such arrival does not push the first out of play: it waits where its walk ended.
    TileSoldier* second = w.Soldier(F);
    const engine::Vec3 walkEnd = second->transform().position();
    w.Arrive(second);
    w.Advance(0.65f);
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), BarWorld::Item(first));
    ASSERT_EQ(w.bar->waitingForExtraSlot.size(), 1u);
    EXPECT_EQ(w.bar->waitingForExtraSlot[0].get(), BarWorld::Item(second));
    EXPECT_TRUE(BarWorld::Item(second)->isHeld);
    EXPECT_LT(engine::math::Distance(second->transform().position(), walkEnd), 1e-3f);
    EXPECT_LT(
        engine::math::Distance(first->transform().position(), w.bar->extraItemHolder->transform().position()),
        1e-3f);
}

// A match frees the bar while one soldier is still on its 0.6 s way to the extra slot and another waits
// for it. The compaction puts both into slots; each ends in the slot that took it, and none is left out.
TEST(MatchBar, SoldiersFromTheExtraSlotAndTheQueueForItEndInTheirSlots) {
    BarWorld w;
    w.Fill({w.Soldier(A), w.Soldier(A), w.Soldier(B), w.Soldier(C), w.Soldier(D), w.Soldier(E)});
    TileSoldier* extra = w.Soldier(B);
    TileSoldier* waiting = w.Soldier(C);
    w.Arrive(w.Soldier(A));  // the seventh: three A once the moves end
    w.Advance(0.05f);
    w.Arrive(extra);
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), BarWorld::Item(extra));
    w.Advance(0.05f);
    w.Arrive(waiting);
    EXPECT_EQ(w.bar->waitingForExtraSlot.size(), 1u);

    // The three A leave at 0.2 s and the compaction 0.1 s later places everyone, while the extra
    // soldier's own move would still run to 0.65 s.
    w.Advance(1.0f);
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), nullptr);
    EXPECT_TRUE(w.bar->waitingForExtraSlot.empty());
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{B, C, D, E, B, C, N}));
    for (TileSoldier* s : {extra, waiting}) {
        size_t slot = 0;
        while (slot < 7 && w.SlotItem(slot) != BarWorld::Item(s)) ++slot;
        ASSERT_LT(slot, 7u);
        EXPECT_LT(engine::math::Distance(s->transform().position(), w.SlotPosition(slot)), 1e-3f) << slot;
        EXPECT_TRUE(BarWorld::Item(s)->isInHoldingPosition);
    }
    EXPECT_EQ(w.gameFailedEvents, 0);
}

TEST(MatchBar, ThreeInPositionAndAnExtraOfTheirColourMergeFourAndTheExtraCanSurvive) {
    BarWorld w;
    TileSoldier* a1 = w.Soldier(A, "+1");
    TileSoldier* a2 = w.Soldier(A, "+1");
    w.Fill({a1, a2, w.Soldier(B), w.Soldier(C), w.Soldier(D), w.Soldier(E)});
    TileSoldier* a3 = w.Soldier(A, "+1");
    TileSoldier* extra = w.Soldier(A, "x9");  // the best order ends with it: (1 + 1 + 1) x 9
    w.Arrive(a3);
    w.Advance(0.1f);
    w.Arrive(extra);
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), BarWorld::Item(extra));

    w.Advance(0.12f);
    // The extra slot lets go of it at once: it belongs to the merge now.
    EXPECT_EQ(w.bar->autoMatchExtraItem.get(), nullptr);
    EXPECT_EQ(w.checker->CountOf(A), 0);

    engine::Ref<TileSoldier> r1(a1), r2(a2), r3(a3), survivor(extra);
    w.Advance(1.0f);  // three merge steps of 0.3 s
    EXPECT_FALSE(r1);
    EXPECT_FALSE(r2);
    EXPECT_FALSE(r3);
    ASSERT_TRUE(survivor);
    EXPECT_EQ(extra->GetVal(), 27);
    EXPECT_EQ(BarWorld::Label(extra), "27");
    EXPECT_EQ(BarWorld::Facade(extra)->GetHealthController()->health, 27);
    EXPECT_TRUE(BarWorld::Facade(extra)->GetTileSoldierAttackController()->IsAttacking());
    // The survivor is not placed in the bar again by the compaction.
    EXPECT_EQ(w.SlotColours(), (std::vector<int>{B, C, D, E, N, N, N}));
}

TEST(MatchBar, AHeldItemKeepsTheRotationItArrivedWith) {
    BarWorld w;
    TileSoldier* s = w.Soldier(A);
    const engine::Quat turned = engine::math::Euler(0.0f, 90.0f, 0.0f);
    s->transform().setRotation(turned);
    w.Fill({s, w.Soldier(B)});  // the second arrival regroups and holds s again
    EXPECT_LT(engine::math::Angle(s->transform().rotation(), turned), 0.01f);
    EXPECT_LT(engine::math::Angle(BarWorld::Item(s)->OriginalRotation(), turned), 0.01f);
}

TEST(MatchBar, AnArrivalKeepsItsColour) {
    BarWorld w;
    TileSoldier* s = w.Soldier(C);
    const engine::Rgba colour = w.assets.soldierMaterialSettings->SoldierMaterialDatas[C].Material->color;
    ASSERT_EQ(s->renderer()->EffectiveColor(), colour);
    s->renderer()->colorOverride = engine::Rgba::White();  // a tint from somewhere on the way
    w.Fill({s});
    EXPECT_EQ(s->renderer()->EffectiveColor(), colour);
}

TEST(MatchBar, TakingItemsBackOut) {
    BarWorld w;
    TileSoldier* a = w.Soldier(A);
    TileSoldier* b = w.Soldier(B);
    w.Fill({a, b});
    BarWorld::Item(a)->uniqueIndex = 7;
    EXPECT_EQ(*w.bar->GetItems(), (std::vector<MatchItem*>{BarWorld::Item(a), BarWorld::Item(b)}));
    EXPECT_EQ(w.bar->RemoveGetItemByUniqueIndex(8), nullptr);
    EXPECT_EQ(w.bar->RemoveGetLastItem(), BarWorld::Item(b));
    EXPECT_EQ(w.bar->RemoveGetItemByUniqueIndex(7), BarWorld::Item(a));
    EXPECT_TRUE(w.bar->GetItems()->empty());
    EXPECT_EQ(w.bar->RemoveGetLastItem(), nullptr);
    EXPECT_TRUE(engine::Ref<TileSoldier>(a));  // taken out, not destroyed
}

TEST(AnimationsConfig, ShippedAssetDefaultsAndABrokenFile) {
    engine::LogCapture log;
    auto shipped = Marlune::MatchArea::LoadAnimationsConfig(
        std::filesystem::path(COUNTERMARCH_SOURCE_ASSETS) / "battle/animations_config.json");
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    const Marlune::MatchArea::AnimationsConfigSO defaults;
    EXPECT_FLOAT_EQ(shipped->itemsGoToMatchBarDuration, defaults.itemsGoToMatchBarDuration);
    EXPECT_FLOAT_EQ(shipped->itemsMatchAtMatchBarDuration, 0.1f);
    EXPECT_EQ(shipped->InteractibleButtonsAnimations.lockPunchRotationStrength, engine::Vec3(0, 0, 26));
    EXPECT_EQ(shipped->itemSelectionOutlineSettings.duration, 800);

    const test_support::TempDir dir("match-bar");
    const auto file = dir / "animations_config_broken.json";
    std::ofstream(file) << R"({"UndoAnimation": {"jumpCount": 1.5}})";
    log.Clear();
    engine::Log::SetStderrEnabled(false);
    EXPECT_EQ(Marlune::MatchArea::LoadAnimationsConfig(file), nullptr);
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "UndoAnimation.jumpCount"), 1);
}

}  // namespace
}  // namespace bar_test
