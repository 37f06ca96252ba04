// Screen states and the view manager: which views each state shows and hides, repeated states, exact
// class matching, and the visibility options' rules.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "economy/money_panel_view.h"
#include "screens/lost_panel_view.h"
#include "screens/panel_views.h"
#include "screens/settings_panel_view.h"
#include "screens/ui_manager.h"
#include "screens/view_manager.h"
#include "screens/win_panel_view.h"
#include "screens_world.h"

namespace screens_test {
namespace {

using namespace Corvane::UIViewManager;
using Managers::UIManager;
using Managers::UIState;

// A win panel of a special level: a class of its own for the screen states.
class SpecialWinPanelView : public WinPanelView {};

// Records whether the view was still active when its hidden hook ran.
class ProbeView : public ViewBase {
  public:
    void OnHidden() override { hidden.push_back(gameObject().activeSelf()); }
    std::vector<bool> hidden;
};
class OtherProbeView : public ViewBase {};

class UiStateTest : public ScreensTest {
  protected:
    void SetUp() override {
        game = &Make<GamePanelView>("Game");
        money = &Make<CurrencySystem::MoneyPanelView>("Money");
        special = &Make<SpecialWinPanelView>("SpecialWin", false);
        win = &Make<WinPanelView>("Win", false);
        // Authored visible: the start's Init must leave it so. It comes up at once when shown.
        lost = &Make<LostPanelView>("Lost", true, [](LostPanelView& v) { v.showDelay = 0.0f; });
        settings = &Make<SettingsPanelView>("Settings", false);
        views = &Make<ViewManager>("ViewManager", true, [&](ViewManager& m) {
            m.views = {game, money, special, win, lost, settings};
            m.initialView = {game, money};
        });
        ui = &Make<UIManager>("UIManager");
        rt.Step(kFrame);
    }

    std::string Shown() {
        std::string out;
        for (auto [view, letter] : std::vector<std::pair<ViewBase*, char>>{
                 {game, 'G'}, {money, 'M'}, {special, 'S'}, {win, 'W'}, {lost, 'L'}, {settings, 'O'}})
            if (view->gameObject().activeSelf()) out += letter;
        return out;
    }

    ViewBase *game, *money, *special, *win, *lost, *settings;
    ViewManager* views;
    UIManager* ui;
};

TEST_F(UiStateTest, EachStateShowsAndHidesItsViews) {
    EXPECT_EQ(UIManager::I(), ui);
    EXPECT_EQ(Shown(), "GML");  // the start's SetState(Init) changed nothing
    EXPECT_EQ(ui->currentState, UIState::Init);

    struct Step {
        UIState state;
        std::string shown;
        UIState previous;
    };
    // Settings are opened by the player and never touched by a state; the special win panel neither.
    settings->gameObject().SetActive(true);
    for (const Step& step :
         {Step{UIState::Won, "WO", UIState::Init}, Step{UIState::Init, "GMO", UIState::Won},
          Step{UIState::Lost, "LO", UIState::Init}, Step{UIState::Playing, "GMO", UIState::Lost},
          Step{UIState::Lost, "LO", UIState::Playing}, Step{UIState::Init, "GMO", UIState::Lost}}) {
        SCOPED_TRACE(static_cast<int>(step.state));
        ui->SetState(step.state);
        EXPECT_EQ(Shown(), step.shown);
        EXPECT_EQ(ui->currentState, step.state);
        EXPECT_EQ(ui->previousState, step.previous);
    }
    EXPECT_EQ(views->GetView<WinPanelView>(), special);
    EXPECT_EQ(views->GetView<LostPanelView>(), lost);
}

TEST_F(UiStateTest, TheSameStateTwiceChangesNothing) {
    ui->SetState(UIState::Won);
    game->gameObject().SetActive(true);
    ui->SetState(UIState::Won);
    EXPECT_EQ(Shown(), "GW");  // not hidden again
    EXPECT_EQ(ui->previousState, UIState::Init);
}

TEST_F(UiStateTest, ViewsOfAClassAndItsSubclassesByType) {
    views->Show<WinPanelView>();  // by type: the subclass too
    EXPECT_EQ(Shown(), "GMSWL");
    views->Hide<SpecialWinPanelView>();
    EXPECT_EQ(Shown(), "GMWL");
}

TEST_F(UiStateTest, TheLevelLabel) {
    auto* label = engine::CreateObject("Level")->AddComponent<engine::Text>();
    ui->levelNumberText = label;
    ui->SetLevelNumberText(12);
    EXPECT_EQ(label->text, "Level 12");
}

class VisibilityOptionsTest : public ScreensTest {};

TEST_F(VisibilityOptionsTest, ShownThenHiddenInListOrderWithTheHiddenHookRightAfter) {
    ProbeView& a = Make<ProbeView>("A", false);
    ProbeView& b = Make<ProbeView>("B");
    ViewManager& views = Make<ViewManager>("ViewManager", true, [&](ViewManager& m) { m.views = {&a, &b}; });

    // A class in both lists ends hidden; a listed class without a view changes nothing.
    views.SetVisibilityByOptions(VisibilityOptions::New()
                                     .Show(VisibilityOptions::Classes<ProbeView, OtherProbeView>())
                                     .Hide(VisibilityOptions::Classes<ProbeView>()));
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_EQ(a.hidden, std::vector<bool>{false});  // deactivated at once, then the hook
    EXPECT_EQ(b.hidden, std::vector<bool>{false});

    views.SetVisibilityByOptions(VisibilityOptions::New().Show(VisibilityOptions::Classes<ProbeView>()));
    EXPECT_TRUE(a.gameObject().activeSelf());
    EXPECT_TRUE(b.gameObject().activeSelf());
    views.SetVisibilityByOptions(VisibilityOptions::New().Hide(VisibilityOptions::Classes<OtherProbeView>()));
    EXPECT_TRUE(a.gameObject().activeSelf());

    // A destroyed view is passed over.
    engine::DestroyImmediate(&a.gameObject());
    views.SetVisibilityByOptions(VisibilityOptions::New().Hide(VisibilityOptions::Classes<ProbeView>()));
    EXPECT_FALSE(b.gameObject().activeSelf());

    const auto empty = VisibilityOptions::New();
    EXPECT_FALSE(empty.ViewsToShowContains(typeid(ProbeView)));
    EXPECT_FALSE(empty.ViewsToHideContains(typeid(ProbeView)));
}

}  // namespace
}  // namespace screens_test
