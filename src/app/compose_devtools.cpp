// Composition of the developer tools: the test panel and the haptic key hook in the game scene, and the
// frame-time display on the persistent game manager's object (see compose.h).
#include "app/compose.h"
#include "devtools/fps_display.h"
#include "devtools/game_test_panel.h"
#include "devtools/haptic_test.h"
#include "platform/runtime.h"
#include "platform/vcam.h"

namespace app {

namespace {

// Takes the first match in root order and returns null when no root holds one, as when the camera
// settings choose a mode other than Virtual.
engine::VirtualCamera* FindGameVirtualCamera(engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (auto* cam = root->GetComponentInChildren<engine::VirtualCamera>(true)) return cam;
    return nullptr;
}

}  // namespace

void RegisterDevtoolsTemplates(const GameAssets&) {}

void LoadDevtoolsAssets(GameAssets&, const std::filesystem::path&) {}

void ComposeDevtools(GameSceneContext& context) {
    using namespace Corvane::DevTools;
    engine::SceneObject* root = engine::CreateObject("DevTools");
    root->AddComponent<HapticTest>();

    auto* panel = engine::CreateObject("GameTestPanel", &root->transform())->AddComponent<GameTestPanel>();
    // Relies on BuildGameScene calling ComposeFeedback before ComposeDevtools, since that step
    // creates the virtual camera; in the opposite order the search would miss it.
    panel->gameVirtualCam = FindGameVirtualCamera(context.scene);
    // The list holds addresses, so the range is written to the panel's own sliders and not to
    // copies.
    for (auto* slider : {&panel->camFollowOffSetSliderX, &panel->camFollowOffSetSliderY,
                         &panel->camFollowOffSetSliderZ, &panel->camLookAimOffSetSliderX,
                         &panel->camLookAimOffSetSliderY, &panel->camLookAimOffSetSliderZ}) {
        slider->minValue = -20.0f;
        slider->maxValue = 20.0f;
    }

    // Captures nothing, so the hook stays usable after the context, a local of BuildGameScene, is
    // gone.
    context.uiHooks.FindFpsDisplay = [](engine::SceneObject& gameManagerObject) -> engine::Behaviour* {
        return gameManagerObject.GetComponent<FPSDisplay>();
    };
}

void ComposeDevtoolsOnGameManager(engine::SceneObject& gameManagerObject, const GameAssets&) {
    // Keeps a repeated call on the same object from adding a second display.
    if (!gameManagerObject.GetComponent<Corvane::DevTools::FPSDisplay>())
        gameManagerObject.AddComponent<Corvane::DevTools::FPSDisplay>();
}

}  // namespace app
