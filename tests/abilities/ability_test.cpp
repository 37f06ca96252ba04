// The three abilities on a composed board, battle and bar: each one's main path and its refusals, the
// free use and the gold that follows it, the buttons' states, and the prices asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/enemy_generator.h"
#include "battle/standard_enemy.h"
#include "battle/tile_soldier_facade.h"
#include "abilities/ability_world.h"
#include "platform/log.h"
#include "platform/ui_widgets.h"
#include "support/temp_dir.h"

namespace ability_test {
namespace {

constexpr int N = -1;  // an empty slot
using R = AbilityController;

TEST(Retake, TheSoldierSentLastJumpsBackAndIsTappedAgainIntoAMatch) {
    AbilityWorld w;
    w.Load(Board({"1112", "3333"}));
    TileSoldier* first = w.SoldierAt(0, 1);
    TileSoldier* second = w.SoldierAt(1, 1);
    w.TapAndSettle({{0, 1}, {3, 1}, {1, 1}});  // sent: 1, 2, then 1; the bar groups them 1, 1, 2
    ASSERT_EQ(w.BarColours(), (std::vector<int>{1, 1, 2, N, N, N, N}));
    const int countsBefore = w.checker->CountOf(1);

    // The last one sent is the second 1, though the 2 stands further right.
    const AbilityOutcome o = w.Press(AbiltyState::Retake);
    EXPECT_TRUE(o.used) << o.reason;
    EXPECT_EQ(w.BarColours(), (std::vector<int>{1, 2, N, N, N, N, N}));
    MatchItem* back = AbilityWorld::Item(second);
    EXPECT_FALSE(back->isHeld);
    EXPECT_FALSE(back->isHoldProgressStarted);
    EXPECT_FALSE(back->isInHoldingPosition);
    EXPECT_TRUE(AbilityWorld::Item(first)->isHeld);
    // The tile is kept for it during the 0.3 s jump and takes it on landing, colour and all.
    EXPECT_FALSE(w.Tile(1, 1)->isWalkable);
    EXPECT_EQ(w.SoldierAt(1, 1), nullptr);
    w.Advance(0.32f);
    EXPECT_EQ(w.SoldierAt(1, 1), second);
    EXPECT_EQ(w.Tile(1, 1)->ItemMaterialID, 1);
    EXPECT_TRUE(w.Tile(1, 1)->hasValidPath);
    const engine::Vec3 landed = second->transform().localPosition();
    EXPECT_NEAR(landed.x, second->ItemOffset.x, 1e-3f);
    EXPECT_NEAR(landed.z, second->ItemOffset.z, 1e-3f);
    EXPECT_EQ(w.checker->CountOf(1), countsBefore) << "it was never merged";

    // Tapped again it walks back in, and the third 1 completes the match.
    w.TapAndSettle({{1, 1}});
    EXPECT_EQ(w.BarColours(), (std::vector<int>{1, 1, 2, N, N, N, N}));
    w.TapAndSettle({{2, 1}});
    w.Advance(1.0f);
    EXPECT_EQ(w.BarColours(), (std::vector<int>{2, N, N, N, N, N, N}));
    EXPECT_EQ(w.checker->CountOf(1), countsBefore - 3);
    EXPECT_EQ(w.gameFailedEvents, 0);
}

TEST(Retake, TakesTheSoldierTheBarPlacedLastNotTheOneTappedLast) {
    AbilityWorld w;
    w.Load(Board({".2", "..", "..", "1."}));
    TileSoldier* far = w.SoldierAt(0, 0);
    TileSoldier* near = w.SoldierAt(1, 3);
    // The far 1 is tapped first but walks longest: the 2 tapped after it reaches the bar first.
    w.Tap(0, 0);
    w.Tap(1, 3);
    w.Advance(0.3f);
    ASSERT_TRUE(AbilityWorld::Item(near)->isHeld);
    ASSERT_FALSE(AbilityWorld::Item(far)->isHeld);
    w.Advance(0.5f);
    ASSERT_EQ(w.BarColours(), (std::vector<int>{2, 1, N, N, N, N, N}));

    const AbilityOutcome o = w.Press(AbiltyState::Retake);
    EXPECT_TRUE(o.used) << o.reason;
    EXPECT_EQ(w.BarColours(), (std::vector<int>{2, N, N, N, N, N, N}));
    w.Advance(0.32f);
    EXPECT_EQ(w.SoldierAt(0, 0), far);
}

// The marks follow the board again: the soldier behind the retaken one loses its path and its outline
// as soon as the tile is held for the jump, and the retaken soldier is marked on landing.
TEST(Retake, RefreshesThePathMarksOfTheSoldiersItBlocks) {
    AbilityWorld w;
    w.Load(Board({"12", "3."}));
    auto outlined = [](TileSoldier* s) { return s->renderer()->GetFloat("_OutlineWidth") > 0.0f; };
    w.TapAndSettle({{0, 1}});
    TileSoldier* behind = w.SoldierAt(0, 0);
    ASSERT_TRUE(outlined(behind));  // freed by the tap
    ASSERT_TRUE(w.Tile(0, 0)->hasValidPath);

    ASSERT_TRUE(w.Press(AbiltyState::Retake).used);
    w.rt.Step(kFrame);
    EXPECT_FALSE(outlined(behind));
    EXPECT_FALSE(w.Tile(0, 0)->hasValidPath);
    w.Advance(0.4f);
    TileSoldier* back = w.SoldierAt(0, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(outlined(back));
    EXPECT_FALSE(outlined(behind));
    w.Tap(0, 0);  // refused: it stays
    EXPECT_EQ(w.SoldierAt(0, 0), behind);
}

TEST(Retake, RefusesWithNothingToTakeBackAndWhileItsTileIsSpokenFor) {
    AbilityWorld w(10, 500.0f);
    w.Load(Board({"0", "^"}, {{{0, 0}, {4}}}));
    EXPECT_EQ(w.Press(AbiltyState::Retake).reason, R::kNothingToTakeBack);

    // The spawner refills the tile the soldier left: first on its way, then standing there.
    w.Tap(0, 1);
    w.Advance(0.4f);
    EXPECT_EQ(w.Press(AbiltyState::Retake).reason, R::kDeliveryOnItsWay);
    w.Advance(0.5f);
    ASSERT_NE(w.SoldierAt(0, 1), nullptr);
    EXPECT_EQ(w.Press(AbiltyState::Retake).reason, R::kTileOccupied);

    // Nothing was spent by the refusals.
    EXPECT_EQ(w.abilities->FreeUsesLeft(AbiltyState::Retake), 1);
    EXPECT_EQ(w.Gold(), 500.0f);
    EXPECT_EQ(w.BarColours(), (std::vector<int>{0, N, N, N, N, N, N}));
}

TEST(Retake, LeavesAColourThatIsAboutToMatch) {
    AbilityWorld w;
    w.Load(Board({"1211"}));
    w.TapAndSettle({{0, 0}, {1, 0}, {2, 0}});
    // The third 1 is on its first move into the bar: the match is on its way and the 2 is taken instead.
    w.Tap(3, 0);
    w.Advance(0.2f);
    ASSERT_EQ(w.BarColours(), (std::vector<int>{1, 1, 1, 2, N, N, N}));
    const AbilityOutcome o = w.Press(AbiltyState::Retake);
    EXPECT_TRUE(o.used) << o.reason;
    EXPECT_EQ(w.BarColours(), (std::vector<int>{1, 1, 1, N, N, N, N}));
    w.Advance(0.5f);
    EXPECT_EQ(w.Tile(1, 0)->ItemMaterialID, 2);
    EXPECT_EQ(w.BarColours(), (std::vector<int>{N, N, N, N, N, N, N}));
}

TEST(AddCollectTile, TheExtraSlotPreventsABarFullLossAndIsGoneAtTheNextLevel) {
    AbilityWorld w;
    w.Load(Board({"00112234"}));
    auto* parent = GameMechanic::MatchProcessController::I()->extraTileParent.get();
    EXPECT_FALSE(parent->activeSelf()) << "each level load hides it";

    const AbilityOutcome o = w.Press(AbiltyState::AddCollectTile);
    EXPECT_TRUE(o.used) << o.reason;
    EXPECT_TRUE(parent->activeInHierarchy());
    ASSERT_EQ(w.bar->matchHolderPoints.size(), 8u);
    EXPECT_EQ(w.Press(AbiltyState::AddCollectTile).reason, R::kAlreadyUsed);

    // Seven soldiers without three of a kind would fill the authored bar; the eighth slot keeps it open.
    w.TapAndSettle({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    EXPECT_EQ(w.BarColours(), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, N}));
    EXPECT_EQ(w.gameFailedEvents, 0);
    EXPECT_EQ(w.gameManager->State, Managers::GameState::Playıng);
    w.TapAndSettle({{7, 0}});
    EXPECT_EQ(w.BarColours(), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 4}));
    EXPECT_EQ(w.gameFailedEvents, 1) << "a full bar of eight still loses";

    // The next level: the bar is back to its seven slots and the ability can be used again.
    w.gameManager->State = Managers::GameState::Playıng;
    w.Load(Board({"00"}));
    EXPECT_EQ(w.bar->matchHolderPoints.size(), 7u);
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_FALSE(w.abilities->IsExtraCollectTileShown());
    EXPECT_EQ(w.abilities->FreeUsesLeft(AbiltyState::AddCollectTile), 1);
    EXPECT_TRUE(w.Press(AbiltyState::AddCollectTile).used);
}

TEST(InstantAdd, TheFirstBoardSoldierOfAColourStandingTwiceCompletesTheMatchAndFights) {
    AbilityWorld w;
    w.Load(Board({"0013", "2400", "55^0"}, {{{2, 0}, {5}}}));
    w.TapAndSettle({{0, 2}, {1, 2}});
    ASSERT_EQ(w.BarColours(), (std::vector<int>{0, 0, N, N, N, N, N}));
    // Exit row first, then downwards, left to right: (2, 1), which has no path (the 1 stands above it).
    TileSoldier* third = w.SoldierAt(2, 1);
    ASSERT_FALSE(w.grid->CalculateClosestExitGridTile(2, 1));
    const int zeros = w.checker->CountOf(0);

    const AbilityOutcome o = w.Press(AbiltyState::InstantAdd);
    EXPECT_TRUE(o.used) << o.reason;
    EXPECT_EQ(w.SoldierAt(2, 1), nullptr);
    EXPECT_EQ(w.Tile(2, 1)->ItemMaterialID, -1);
    EXPECT_TRUE(AbilityWorld::Item(third)->isAutoMatched);
    EXPECT_EQ(w.BarColours(), (std::vector<int>{0, 0, 0, N, N, N, N}));
    // The vacated tile asked the spawner below it for a soldier.
    EXPECT_FALSE(w.Tile(2, 1)->isWalkable);

    // The match, the merge of 2, 2, 2 and the survivor's fight run as for any match.
    auto* generator = engine::FindObjectOfType<GameMechanic::EnemyGenerator>();
    GameMechanic::StandardEnemy* enemy = generator->EnemyArray().At(0, 0);
    ASSERT_NE(enemy, nullptr);
    w.Advance(0.3f);
    EXPECT_EQ(w.BarColours(), (std::vector<int>{N, N, N, N, N, N, N}));
    EXPECT_EQ(w.checker->CountOf(0), zeros - 3);
    w.Advance(0.5f);
    ASSERT_NE(w.SoldierAt(2, 1), nullptr);
    EXPECT_EQ(w.Tile(2, 1)->ItemMaterialID, 5);
    w.Advance(8.0f);
    EXPECT_EQ(enemy->GetHealth(), kEnemyHealth - 6);
}

TEST(InstantAdd, RefusesWithoutAColourTwiceWithAThirdOnItsWayOrNoneOnTheBoard) {
    AbilityWorld w;
    w.Load(Board({"00011", "#####", "....0"}));
    EXPECT_EQ(w.Press(AbiltyState::InstantAdd).reason, R::kNoColourTwice);
    w.TapAndSettle({{0, 2}, {3, 2}});
    EXPECT_EQ(w.Press(AbiltyState::InstantAdd).reason, R::kNoColourTwice) << "one of each";

    w.TapAndSettle({{1, 2}});
    w.Tap(2, 2);  // the third 0 on its walk: nothing to add
    EXPECT_EQ(w.Press(AbiltyState::InstantAdd).reason, R::kThirdOnItsWay);
    w.Advance(1.0f);
    EXPECT_EQ(w.BarColours(), (std::vector<int>{1, N, N, N, N, N, N}));

    // Two 1 in the bar, and the only 1 left is gone from the board.
    w.TapAndSettle({{4, 2}});
    ASSERT_EQ(w.BarColours(), (std::vector<int>{1, 1, N, N, N, N, N}));
    EXPECT_EQ(w.Press(AbiltyState::InstantAdd).reason, R::kNoSoldierOnBoard);
    EXPECT_EQ(w.abilities->FreeUsesLeft(AbiltyState::InstantAdd), 1);
}

// Level number, free use, gold: what a press does and what the button shows.
TEST(AbilityPrices, UnlockFreeUseThenGoldPaidAndSaved) {
    AbilityWorld w(3, 250.0f);
    w.Load(Board({"012345"}));
    EXPECT_EQ(w.Press(AbiltyState::AddCollectTile).reason, R::kLocked) << "unlocks at level 5";
    EXPECT_EQ(w.Press(AbiltyState::InstantAdd).reason, R::kLocked) << "unlocks at level 8";

    // Retake unlocks at 3: one free use, then 100 gold a use while the gold lasts.
    w.TapAndSettle({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_TRUE(w.Press(AbiltyState::Retake).used);
    EXPECT_EQ(w.Gold(), 250.0f);
    w.Advance(0.4f);
    EXPECT_TRUE(w.Press(AbiltyState::Retake).used);
    EXPECT_EQ(w.Gold(), 150.0f);
    EXPECT_EQ(w.SavedGold(), 150.0f);
    w.Advance(0.4f);
    EXPECT_TRUE(w.Press(AbiltyState::Retake).used);
    EXPECT_EQ(w.SavedGold(), 50.0f);
    w.TapAndSettle({{3, 0}});
    EXPECT_EQ(w.Press(AbiltyState::Retake).reason, R::kNotEnoughGold);
    EXPECT_EQ(w.SavedGold(), 50.0f);
    EXPECT_EQ(w.BarColours(), (std::vector<int>{3, N, N, N, N, N, N}));

    // The next level gives a free use again.
    w.Load(Board({"0"}));
    EXPECT_EQ(w.abilities->FreeUsesLeft(AbiltyState::Retake), 1);

    w.gameManager->State = Managers::GameState::Finished;
    EXPECT_EQ(w.Press(AbiltyState::Retake).reason, R::kNotPlaying);
}

// Three ability buttons with their four badges each, handed to the world's controller.
struct ButtonViews {
    struct Button {
        engine::SceneObject *locked, *free, *coin, *ad;
        engine::Button* button;
    };
    std::vector<Button> views;

    explicit ButtonViews(AbilityWorld& w) {
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject* root = engine::CreateObject("AbilityButton" + std::to_string(i));
            Button b{engine::CreateObject("Locked", &root->transform()),
                     engine::CreateObject("Free", &root->transform()),
                     engine::CreateObject("Coin", &root->transform()),
                     engine::CreateObject("Ad", &root->transform()), root->AddComponent<engine::Button>()};
            auto& view = w.abilities->buttons[static_cast<size_t>(i)];
            view.lockedInfo = b.locked;
            view.freeInfo = b.free;
            view.withCoinInfo = b.coin;
            view.withAdInfo = b.ad;
            view.button = b.button;
            views.push_back(b);
        }
    }
    // Which badges of a button are shown: locked, free, coin, advert.
    std::string Shown(int i) const {
        const Button& b = views[static_cast<size_t>(i)];
        std::string s;
        for (auto* o : {b.locked, b.free, b.coin, b.ad}) s += o->activeSelf() ? "1" : "0";
        return s;
    }
};

TEST(AbilityButtons, ShowLockedFreeCoinOrNotEnoughGoldAndAreNotClickableWhileLocked) {
    using Marlune::MatchArea::AbilityButtonState;
    AbilityWorld w(5, 120.0f);
    w.Load(Board({"0123"}));
    ButtonViews buttons(w);
    const auto& views = buttons.views;
    auto shown = [&](int i) { return buttons.Shown(i); };
    w.Advance(kFrame);
    EXPECT_EQ(shown(0), "0100");
    EXPECT_EQ(shown(1), "0100");
    EXPECT_EQ(shown(2), "1000");
    EXPECT_TRUE(views[0].button->interactable);
    EXPECT_FALSE(views[2].button->interactable);

    // Free use spent: 100 gold affordable for Retake, 150 not for the extra tile, which is then spent.
    w.TapAndSettle({{0, 0}, {1, 0}});
    EXPECT_TRUE(w.Press(AbiltyState::Retake).used);
    EXPECT_TRUE(w.Press(AbiltyState::AddCollectTile).used);
    w.Advance(kFrame);
    EXPECT_EQ(shown(0), "0010");
    EXPECT_EQ(shown(1), "0001");
    EXPECT_FALSE(views[1].button->interactable) << "once per level";
    EXPECT_EQ(w.abilities->GetButtonState(AbiltyState::Retake), AbilityButtonState::WithCoin);

    // The wallet follows the gold, whoever changes it.
    w.wallets->DecreaseAmount(w.goldAsset.get(), 30.0f);
    w.Advance(kFrame);
    EXPECT_EQ(shown(0), "0001");
    EXPECT_TRUE(views[0].button->interactable) << "a press says there is not enough gold";
}

TEST(AbilityButtons, ShowTheLevelNumberChangedMidLevelAndPutBackWhatSomeoneElseChanged) {
    AbilityWorld w(5, 120.0f);
    w.Load(Board({"0123"}));
    ButtonViews buttons(w);
    auto& views = buttons.views;
    w.Advance(kFrame);
    ASSERT_EQ(buttons.Shown(0), "0100");
    ASSERT_EQ(buttons.Shown(1), "0100");

    // Badges turned and a flag cleared by someone else, nothing about the abilities changed.
    views[1].locked->SetActive(true);
    views[0].free->SetActive(false);
    views[0].button->interactable = false;
    w.Advance(kFrame);
    EXPECT_EQ(buttons.Shown(0), "0100");
    EXPECT_EQ(buttons.Shown(1), "0100");
    EXPECT_TRUE(views[0].button->interactable);

    // Two badges of a button swapped in the controller's hands, with no change anywhere in the scene.
    auto& retake = w.abilities->buttons[0];
    std::swap(retake.lockedInfo, retake.freeInfo);
    w.Advance(kFrame);
    EXPECT_TRUE(views[0].locked->activeSelf()) << "now the free badge";
    EXPECT_FALSE(views[0].free->activeSelf()) << "now the locked badge";

    // The level number drops below the extra slot's unlock level without a level load.
    w.levelManager->levelCounter = 3;
    w.Advance(kFrame);
    EXPECT_EQ(buttons.Shown(1), "1000");
    EXPECT_FALSE(views[1].button->interactable);
}

// ---- The prices asset ----

std::filesystem::path WriteAsset(const std::string& name, const std::string& text) {
    // One folder for the run, removed when the program ends.
    static const test_support::TempDir dir("ability-assets");
    auto path = dir / (name + ".json");
    std::ofstream(path) << text;
    return path;
}

TEST(AbilitySettings, TheShippedAssetUnlocksAtThreeFiveAndEight) {
    auto s = Marlune::MatchArea::LoadAbilitySettings(std::string(COUNTERMARCH_SOURCE_ASSETS) +
                                                     "/abilities/ability_settings.json");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Of(AbiltyState::Retake).unlockLevel, 3);
    EXPECT_EQ(s->Of(AbiltyState::AddCollectTile).unlockLevel, 5);
    EXPECT_EQ(s->Of(AbiltyState::InstantAdd).unlockLevel, 8);
    EXPECT_EQ(s->Of(AbiltyState::Retake).goldPrice, 100);
    EXPECT_EQ(s->Of(AbiltyState::AddCollectTile).goldPrice, 150);
    EXPECT_EQ(s->Of(AbiltyState::InstantAdd).goldPrice, 200);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->abilities[static_cast<size_t>(i)].freeUsesPerLevel, 1);
    EXPECT_FLOAT_EQ(s->retakeJumpDuration, 0.3f);
}

TEST(AbilitySettings, AnEntryLeftOutKeepsItsDefaultAndNumbersNameAbilities) {
    auto s = Marlune::MatchArea::LoadAbilitySettings(
        WriteAsset("partial", R"({"abilities": [{"abilityID": 2, "goldPrice": 5}]})"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Of(AbiltyState::InstantAdd).goldPrice, 5);
    EXPECT_EQ(s->Of(AbiltyState::InstantAdd).unlockLevel, 8);
    EXPECT_EQ(s->Of(AbiltyState::Retake).goldPrice, 100);
}

TEST(AbilitySettings, ABrokenAssetIsOneErrorNamingTheMemberAndCountsAsAbsent) {
    struct Case {
        const char* name;
        const char* text;
        const char* where;  // in the error line
    };
    const Case cases[] = {
        {"unknown", R"({"abilities": [{"abilityID": "Undo"}]})", "abilities[0].abilityID"},
        {"twice", R"({"abilities": [{"abilityID": "Retake"}, {"abilityID": 0}]})", "listed twice"},
        {"missing_id", R"({"abilities": [{"goldPrice": 3}]})", "needs its abilityID"},
        {"negative_price", R"({"abilities": [{"abilityID": "Retake", "goldPrice": -1}]})", "goldPrice"},
        {"level_zero", R"({"abilities": [{"abilityID": "Retake", "unlockLevel": 0}]})",
         "level numbers start at 1"},
        {"negative_free", R"({"abilities": [{"abilityID": 1, "freeUsesPerLevel": -2}]})", "freeUsesPerLevel"},
        {"syntax", R"({"abilities": [)", "syntax.json"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        auto s = Marlune::MatchArea::LoadAbilitySettings(WriteAsset(c.name, c.text));
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(s, nullptr) << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.where), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.name), std::string::npos) << "names the file: " << errors[0];
    }
    EXPECT_EQ(Marlune::MatchArea::LoadAbilitySettings("/nonexistent/ability_settings.json"), nullptr);
}

}  // namespace
}  // namespace ability_test
