/*
 * Fills the panel's two texts and keeps one callback for its button. The soldier click listener
 * lives only between OnEnable and OnDisable, and a click there or a button press both end in
 * Close.
 */
#include "screens/unlock_panel_view.h"

#include "core/game_events.h"
#include "platform/ui_widgets.h"
#include "screens/view_manager.h"

namespace Corvane::UIViewManager {

void UnlockPanelView::Introduce(const std::string& title, const std::string& description,
                                std::function<void()> accept) {
    if (engine::Text* t = titleText.get()) t->text = title;
    if (engine::Text* t = descriptionText.get()) t->text = description;
    onAccept = std::move(accept);
    if (auto* views = ViewManager::I())
        views->Show(*this);
    else
        Show();
}

void UnlockPanelView::OnEnable() {
    tapListener_ = Core::GameEvents::ClickedSoldierEvent.AddListener([this](auto*) { Close(); });
}

void UnlockPanelView::OnDisable() {
    Core::GameEvents::ClickedSoldierEvent.RemoveListener(tapListener_);
    tapListener_ = 0;
}

void UnlockPanelView::Accept() {
    // Taken once: a second press before the panel is gone gives nothing more.
    if (auto accept = std::exchange(onAccept, nullptr)) accept();
    Close();
}

void UnlockPanelView::Close() {
    // A panel closed by a soldier click drops its offer here, so an Accept that comes later finds
    // no callback to run.
    onAccept = nullptr;
    if (auto* views = ViewManager::I())
        views->Hide(*this);
    else
        Hide();
}

}  // namespace Corvane::UIViewManager
