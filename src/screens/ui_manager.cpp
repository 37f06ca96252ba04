/*
 * Translates the interface state into the set of panels to show and hide, and writes the level
 * label. A raise of OnStateChange reaches OnUIStateChanged, which records the old and new state
 * and hands the options for the new one to the view manager. Awake adds that listener and
 * OnDestroy removes it.
 */
#include "screens/ui_manager.h"

#include <string>

#include "economy/money_panel_view.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/errors.h"
#include "platform/runtime.h"
#include "platform/ui_widgets.h"
#include "screens/lost_panel_view.h"
#include "screens/panel_views.h"
#include "screens/view_manager.h"
#include "screens/visibility_options.h"
#include "screens/win_panel_view.h"

namespace Managers {

using Corvane::UIViewManager::GamePanelView;
using Corvane::UIViewManager::LostPanelView;
using Corvane::UIViewManager::ViewManager;
using Corvane::UIViewManager::VisibilityOptions;
using Corvane::UIViewManager::WinPanelView;
using CurrencySystem::MoneyPanelView;

void UIManager::Inject(engine::Container& container) {
    levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

void UIManager::Awake() {
    // A method listener: skipped by a raise that comes after this manager is gone.
    if (stateChangeListener_ == 0)
        stateChangeListener_ = OnStateChange.AddListener(this, &UIManager::OnUIStateChanged);
}

void UIManager::Start() { SetState(UIState::Init); }

void UIManager::OnDestroy() {
    // The id goes back to 0, the value Awake takes as not registered.
    OnStateChange -= stateChangeListener_;
    stateChangeListener_ = 0;
}

VisibilityOptions UIManager::OptionsFor(UIState state) {
    switch (state) {
        // Both states give the same options, so going from Init to Playing changes no panel. Each
        // case names all four panels, so the result doesn't depend on which state came before.
        case UIState::Init:
        case UIState::Playing:
            return VisibilityOptions::New()
                .Show(VisibilityOptions::Classes<GamePanelView, MoneyPanelView>())
                .Hide(VisibilityOptions::Classes<WinPanelView, LostPanelView>());
        case UIState::Won:
            return VisibilityOptions::New()
                .Show(VisibilityOptions::Classes<WinPanelView>())
                .Hide(VisibilityOptions::Classes<GamePanelView, LostPanelView, MoneyPanelView>());
        case UIState::Lost:
            return VisibilityOptions::New()
                .Show(VisibilityOptions::Classes<LostPanelView>())
                .Hide(VisibilityOptions::Classes<GamePanelView, WinPanelView, MoneyPanelView>());
    }
    // Reached only by a value outside the listed states; the empty options name no view to show or
    // hide.
    return VisibilityOptions::New();
}

void UIManager::OnUIStateChanged() {
    const UIState s = State;
    // A raise that repeats the current state stops here, so previousState keeps the last state
    // that really differed.
    if (s == currentState) return;
    previousState = currentState;
    currentState = s;
    if (ViewManager* views = ViewManager::I()) views->SetVisibilityByOptions(OptionsFor(s));
}

void UIManager::SetLevelNumberFromLevelData() {
    Marlune::Managers::LevelManager* levels = levelManager.get();
    // Falls back to a search of the scene when injection supplied no level manager.
    if (!levels) levels = engine::FindObjectOfType<Marlune::Managers::LevelManager>(true);
    if (!engine::WarnUnless(levels, "UIManager: no level manager; the level label keeps its text")) return;
    // The counter starts from zero while the label counts from one: counter 0 reads "Level 1".
    SetLevelNumberText(levels->levelCounter + 1);
}

void UIManager::SetLevelNumberText(int levelNumber) {
    if (engine::Text* text = levelNumberText.get()) text->text = "Level " + std::to_string(levelNumber);
}

}  // namespace Managers
