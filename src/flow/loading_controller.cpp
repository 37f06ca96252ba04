#include "flow/loading_controller.h"

#include "platform/tween/tweens.h"
#include "platform/ui_widgets.h"

namespace Marlune::Managers {

void LoadingController::Start() {
    engine::SceneObject* panel = loadingPanel.get();
    engine::Image* bar = loadingBar.get();
    if (bar) bar->fillAmount = 0.0f;
    if (panel) panel->SetActive(true);
    engine::Ref<engine::SceneObject> panelRef = loadingPanel;
    auto hide = [panelRef] {
        if (engine::SceneObject* p = panelRef.get()) p->SetActive(false);
    };
    if (bar)
        engine::tween::FillAmount(*bar, 1.0f, loadingDuration)
            .SetEase(engine::Ease::InOutExpo)
            .OnComplete(hide);
    else  // no bar to fill: the panel still shows for the loading time (game time, as the bar would)
        engine::tween::DelayedCall(loadingDuration, hide, false);
}

}  // namespace Marlune::Managers
