/*
 * Connects button clicks to the click sound, the next level and the level reload. Each component
 * adds its own listener through Register, so several can share one button. Both level buttons
 * first ask the game manager's BeginLevelChange and do nothing when it refuses, which keeps a
 * double press from starting two changes.
 */
#include "screens/corvane_ui_button.h"

#include "feedback/sfx_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager_base.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"
#include "platform/ui.h"
#include "screens/ui_manager.h"

namespace Corvane::UIViewManager {

namespace {

// The button may live on another object and outlast the component: the listener checks first.
template <class C>
void Register(engine::Button& button, C* component, void (C::*method)()) {
    engine::Ref<C> self(component);
    button.onClick.AddListener([self, method] {
        if (C* c = self.get()) (c->*method)();
    });
}

}  // namespace

void CorvaneUIButton::Awake() {
    // A button assigned beforehand is kept; the lookup on the same object only fills an empty
    // reference.
    if (!button) button = GetComponent<engine::Button>();
    if (engine::Button* b = button.get()) Register(*b, this, &CorvaneUIButton::ButtonOnClick);
}

void CorvaneUIButton::ButtonOnClick() {
    if (!playSoundOnClick) return;
    if (auto* sfx = ::Managers::SFXManager::I()) sfx->PlayClipAtPointByName(kClickSound);
}

void CorvaneUIButtonNextLevel::Start() {
    if (engine::Button* b = button.get())
        Register(*b, this, &CorvaneUIButtonNextLevel::TaskOnClick);
    else
        engine::Log::Warning("CorvaneUIButtonNextLevel on \"" + name() +
                             "\" has no button; it cannot be pressed");
}

void CorvaneUIButtonNextLevel::TaskOnClick() {
    // Without a game manager there is nothing to refuse the press, so the call is scheduled
    // anyway.
    if (auto* game = ::Managers::GameManager::I(); game && !game->BeginLevelChange()) return;
    // The callback captures nothing and looks the managers up when it fires, so it doesn't depend
    // on this component still existing after the delay. The level is set up before the interface
    // returns to Init.
    engine::tween::DelayedCall(
        delay,
        [] {
            if (auto* game = ::Managers::GameManager::I()) game->SetupStartLevel();
            if (auto* ui = ::Managers::UIManager::I()) ui->SetState(::Managers::UIState::Init);
        },
        true);
}

void CorvaneUIButtonReloadLevel::Start() {
    if (engine::Button* b = button.get())
        Register(*b, this, &CorvaneUIButtonReloadLevel::TaskOnClick);
    else
        engine::Log::Warning("CorvaneUIButtonReloadLevel on \"" + name() +
                             "\" has no button; it cannot be pressed");
}

void CorvaneUIButtonReloadLevel::TaskOnClick() {
    if (auto* game = ::Managers::GameManager::I(); game && !game->BeginLevelChange()) return;
    // The restart mark has to be set before the scene load is requested, so that it is in place
    // when the scene comes up again.
    if (auto* levels = Marlune::Managers::LevelManagerBase::I())
        levels->isRestarted = true;
    else
        engine::Log::Warning(
            "CorvaneUIButtonReloadLevel: no level manager; the level is reloaded as it stands");
    engine::SceneManager::LoadScene(kGameSceneBuildIndex);
}

}  // namespace Corvane::UIViewManager
