/*
 * Leads from the active scene to the one with the next build index, either in a single call or
 * through a routine that polls a held-back background load. That routine feeds the progress
 * display and releases the scene once loading and a minimum time are both done. Start requests the
 * load first and then records the launch.
 */
#include "flow/load_next_scene.h"

#include <cmath>
#include <memory>

#include "core/keys.h"
#include "core/save_manager.h"
#include "platform/runtime.h"
#include "platform/save/save_store.h"
#include "platform/ui_widgets.h"

namespace Marlune::Managers {

namespace {
constexpr float kStep = 0.05f;  // seconds of real time between two progress updates
}

std::string LoadNextScene::PercentText(float fill) {
    // For example, 0.125 gives 12.5 and shows "12%", while 0.375 gives 37.5 and shows "38%".
    float percent = fill * 100.0f;
    // nearbyint follows the default rounding mode, round-half-to-even.
    return std::to_string(static_cast<long>(std::nearbyint(percent))) + "%";
}

void LoadNextScene::Start() {
    LoadNext();
    FirstOpenCheck();
}

int LoadNextScene::SetFirstScene() { return engine::SceneManager::GetActiveScene().buildIndex() + 1; }

void LoadNextScene::LoadNext() {
    if (loadMode == LoadMode::LoadNextSceneImmediately) {
        engine::SceneManager::LoadScene(SetFirstScene());
        return;
    }
    StartRoutine(LoadAsync());
}

void LoadNextScene::ShowProgress(float fill) {
    engine::Image* bar = progressBar.get();
    if (!bar) return;
    bar->fillAmount = fill;
    if (engine::Text* text = progressText.get()) text->text = PercentText(fill);
}

engine::Routine LoadNextScene::LoadAsync() {
    float t = 0.0f;
    std::shared_ptr<engine::AsyncOperation> operation = engine::SceneManager::LoadSceneAsync(SetFirstScene());
    // Holds the scene back; otherwise it could take over before the minimum time is up.
    operation->allowSceneActivation = false;
    if (operation->isDone) co_return;  // not in the build: the runtime has said so
    while (true) {
        co_await engine::WaitForSecondsRealtime{kStep};
        t += kStep;
        // The added 0.1 makes the display read 100% at 0.9, the progress accepted below as ready.
        ShowProgress(operation->progress + 0.1f);
        if (operation->progress >= 0.9f && t >= 1.0f) {
            operation->allowSceneActivation = true;
            co_return;
        }
    }
}

void LoadNextScene::FakeLoad() { StartRoutine(FakeLoadRoutine()); }

engine::Routine LoadNextScene::FakeLoadRoutine() {
    float t = 0.0f;
    while (true) {
        co_await engine::WaitForSecondsRealtime{kStep};
        t += kStep;
        // Half the elapsed time is the fill: 50% after one second, full at about two, when the
        // loop ends.
        ShowProgress(t * 0.5f);
        if (t > 2.0f) co_return;
    }
}

void LoadNextScene::FirstOpenCheck() {
    // Only the key's presence is tested, so later launches write nothing.
    if (!engine::SaveStore::Current().HasKey(Keys::IS_NOT_FIRST_OPEN))
        Corvane::SaveManager::SaveValue<bool>(Keys::IS_NOT_FIRST_OPEN, true);
}

}  // namespace Marlune::Managers
