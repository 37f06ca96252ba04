// The abilities in the real game scene: the game panel's three buttons pressed with the pointer, the
// free use and then the gold paid, saved and shown by the money panel; and a headless run whose trace
// shows every ability used and refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "board/grid_manager.h"
#include "economy/money_panel_view.h"
#include "flow/game_manager.h"
#include "abilities/ability_controller.h"
#include "matchbar/match_holder_point.h"
#include "matchbar/match_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/save/sqlite_save_store.h"
#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"
#include "screens/abilty_button_controller.h"
#include "support/temp_dir.h"
#include "tools/sim/sim_abilities.h"
#include "tools/sim/sim_runner.h"
#include "tools/sim/sim_session.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using Marlune::MatchArea::AbilityController;
using Marlune::MatchArea::AbilityOutcome;
using Marlune::MatchArea::AbiltyState;

// The first of the earlier layouts, kept for the tests whose taps are written against it.
const fs::path kLevelOne = fs::path(COUNTERMARCH_FIXTURES) / "sim" / "legacy" / "level_001.json";

// A save file of a player who has finished `level - 1` levels and holds `gold`.
fs::path PresetSave(const fs::path& dir, int level, float gold) {
    {
        engine::SqliteSaveStore store(dir / "save.db");
        store.SetInt("playedLevelCount", level - 1);
        store.SetFloat("softCurrencyGold", gold);
    }
    return dir / "save.db";
}

// That level's board (exit row first): 0 1 0 1 over . 0 1 . ; its enemies are 4 and 6.
class AbilityScene : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override {
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }

    void Start(int level, float gold) {
        app::SimOptions options;
        options.assetsDir = COUNTERMARCH_SOURCE_ASSETS;
        options.levelFile = kLevelOne;
        options.savePath =
            PresetSave(saves.path(), level, gold).string();
        session = std::make_unique<app::SimSession>(options, nullptr);
        std::string error;
        ASSERT_TRUE(session->Start(error)) << error;
        ASSERT_TRUE(Host().RunUntil(
            [&] {
                auto* game = engine::FindObjectOfType<Managers::GameManager>();
                auto* grid = engine::FindObjectOfType<GameMechanic::Grid::GridManager>();
                return game && game->State == Managers::GameState::Playıng && grid && grid->width() > 0;
            },
            5.0f));
        Host().Advance(0.1f);
        abilities = engine::FindObjectOfType<AbilityController>();
        ASSERT_NE(abilities, nullptr);
        listener = abilities->OnAbilityResolved.AddListener(
            [this](const AbilityOutcome& o) { outcomes.push_back(o); });
    }
    app::GameHost& Host() { return session->host(); }

    Corvane::UIViewManager::AbiltyButtonController* Button(AbiltyState id) {
        for (auto* c : engine::FindObjectsOfType<Corvane::UIViewManager::AbiltyButtonController>())
            if (c->abilityID == id) return c;
        return nullptr;
    }
    // A pointer press and release on the button, as the window delivers the mouse; then one frame.
    void Click(AbiltyState id) {
        auto* rect = Button(id)->GetComponent<engine::RectTransform>();
        Host().runtime().input().Tap(rect->screenRect().center());
        Host().Step();
    }
    // A tap on a tile through the camera's click path, then time for the soldier to reach the bar.
    void TapTile(int x, int y) {
        session->Tap({x, y});
        Host().Advance(0.5f);
    }
    static std::string Badges(Corvane::UIViewManager::AbiltyButtonController* b) {
        std::string s;
        for (auto* o : {b->lockedInfo.get(), b->freeInfo.get(), b->withCoinInfo.get(), b->withAdInfo.get()})
            s += o && o->activeSelf() ? "1" : "0";
        return s;
    }
    static std::string Label(engine::SceneObject* badge) {
        auto* text = badge ? badge->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "?";
    }

    test_support::TempDir saves{"abilities"};
    std::unique_ptr<app::SimSession> session;
    AbilityController* abilities = nullptr;
    std::vector<AbilityOutcome> outcomes;
    int listener = 0;
};

TEST_F(AbilityScene, ThePanelsButtonsTakeTheMouseShowTheirStateAndSpendFreeUsesThenGold) {
    ASSERT_NO_FATAL_FAILURE(Start(4, 120.0f));
    auto* retake = Button(AbiltyState::Retake);
    auto* extra = Button(AbiltyState::AddCollectTile);
    auto* instant = Button(AbiltyState::InstantAdd);
    ASSERT_TRUE(retake && extra && instant);
    EXPECT_EQ(Label(retake->withCoinInfo.get()), "100");
    EXPECT_EQ(Label(extra->lockedInfo.get()), "Level 5");
    EXPECT_EQ(Badges(retake), "0100");
    EXPECT_EQ(Badges(extra), "1000");
    EXPECT_FALSE(extra->GetComponent<engine::Button>()->interactable);

    // A press with nothing in the bar spends nothing; a locked button takes no press at all.
    Click(AbiltyState::Retake);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].reason, AbilityController::kNothingToTakeBack);
    Click(AbiltyState::AddCollectTile);
    EXPECT_EQ(outcomes.size(), 1u);

    // The free take-back, then one for 100 gold, saved and shown on the money panel.
    TapTile(1, 1);
    Click(AbiltyState::Retake);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].used) << outcomes[1].reason;
    Host().Advance(0.4f);
    TapTile(1, 1);
    Click(AbiltyState::Retake);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[2].used) << outcomes[2].reason;
    EXPECT_EQ(engine::SaveStore::Current().GetFloat("softCurrencyGold", -1.0f), 20.0f);
    auto* money = engine::FindObjectOfType<CurrencySystem::MoneyPanelView>();
    ASSERT_NE(money, nullptr);
    EXPECT_NE(money->softCurrencyText->text.find("20"), std::string::npos) << money->softCurrencyText->text;
    Host().Step();
    EXPECT_EQ(Badges(retake), "0001") << "20 gold is not enough";

    // The soldier is back on its tile and walks into the bar again when tapped.
    Host().Advance(0.4f);
    TapTile(1, 1);
    auto* bar = engine::FindObjectOfType<Marlune::MatchArea::MatchManager>();
    EXPECT_EQ(bar->matchHolderPoints[0]->GetItemPrefabIndex(), 1);
}

TEST_F(AbilityScene, TheExtraTileAndTheInstantThirdThroughThePanel) {
    ASSERT_NO_FATAL_FAILURE(Start(8, 0.0f));
    auto* bar = engine::FindObjectOfType<Marlune::MatchArea::MatchManager>();
    Click(AbiltyState::AddCollectTile);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].used);
    EXPECT_EQ(bar->matchHolderPoints.size(), 8u);
    EXPECT_FALSE(Button(AbiltyState::AddCollectTile)->GetComponent<engine::Button>()->interactable);

    // Two 0 in the bar: the third comes from (1, 0), and the match is fought as usual.
    TapTile(0, 1);
    TapTile(2, 1);
    Click(AbiltyState::InstantAdd);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].used) << outcomes[1].reason;
    Host().Advance(0.5f);
    EXPECT_EQ(bar->matchHolderPoints[0]->GetItemPrefabIndex(), -1) << "the three have left for the merge";
    TapTile(1, 1);
    TapTile(3, 1);
    Click(AbiltyState::InstantAdd);
    EXPECT_EQ(outcomes.back().reason, AbilityController::kNotEnoughGold) << "no gold after the free use";
    EXPECT_EQ(bar->matchHolderPoints[1]->GetItemPrefabIndex(), 1) << "two 1 wait for their third";
}

// ---- countermarch sim --ability ----

std::vector<nlohmann::json> AbilityEvents(const std::string& trace) {
    std::vector<nlohmann::json> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line);
        if (e["event"] == "ability") out.push_back(e);
    }
    return out;
}

TEST(AbilitySim, PressesAtTheirTimesAndTracesEachAbilityUsedOrRefused) {
    engine::Log::SetStderrEnabled(false);
    app::SimOptions options;
    options.assetsDir = COUNTERMARCH_SOURCE_ASSETS;
    options.levelFile = kLevelOne;
    const test_support::TempDir saves("abilities-sim");
    options.savePath = PresetSave(saves.path(), 10, 500.0f).string();
    options.taps = {{0, 1}, {1, 1}, {2, 1}};
    options.tapGap = 1.0f;
    options.maxSeconds = 8.0f;
    // The board is built at 1.07 s; taps at 1.57, 2.57 and 3.57 s.
    for (const char* text : {"InstantAdd@0.5", "Retake@3.2", "2@4.2", "AddCollectTile@5", "1@5.5", "0@6"}) {
        std::string error;
        auto press = app::ParseAbilityPress(text, error);
        ASSERT_TRUE(press) << error;
        options.abilityPresses.push_back(*press);
    }
    std::ostringstream out, err;
    ASSERT_EQ(app::RunSimCommand(options, "-", false, out, err), 0) << err.str();
    engine::Log::SetStderrEnabled(true);

    const auto events = AbilityEvents(out.str());
    ASSERT_EQ(events.size(), 6u) << out.str();
    auto brief = [](const nlohmann::json& e) {
        return e["id"].get<std::string>() +
               (e["used"].get<bool>() ? " used" : " refused: " + e["reason"].get<std::string>());
    };
    EXPECT_EQ(brief(events[0]), "InstantAdd refused: no game scene");
    EXPECT_EQ(brief(events[1]), "Retake used");
    EXPECT_EQ(brief(events[2]), "InstantAdd used");
    EXPECT_EQ(brief(events[3]), "AddCollectTile used");
    EXPECT_EQ(brief(events[4]), "AddCollectTile refused: already used");
    EXPECT_EQ(brief(events[5]), "Retake refused: nothing to take back");
    EXPECT_FALSE(events[1].contains("reason"));
    EXPECT_NEAR(events[1]["t"].get<double>(), 3.2, 0.05);
}

TEST(AbilitySim, ReadsIdAtSecondsAndRejectsAnythingElse) {
    std::string error;
    auto byName = app::ParseAbilityPress("AddCollectTile@2.5", error);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->id, AbiltyState::AddCollectTile);
    EXPECT_DOUBLE_EQ(byName->seconds, 2.5);
    auto byNumber = app::ParseAbilityPress("2@0", error);
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->id, AbiltyState::InstantAdd);
    for (const char* bad : {"", "Retake", "@3", "Undo@1", "3@1", "Retake@", "Retake@-1", "Retake@1s",
                            "Retake@nan", "Retake@1e30"}) {
        error.clear();
        EXPECT_FALSE(app::ParseAbilityPress(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace app_test
