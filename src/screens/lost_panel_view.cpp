/*
 * Holds the base view's Show back by showDelay with a delayed call that Hide cancels, and fills in
 * the panel's content when the object is enabled.
 */
#include "screens/lost_panel_view.h"

#include "core/keys.h"
#include "feedback/haptic_manager.h"
#include "feedback/sfx_manager.h"
#include "flow/game_manager.h"
#include "platform/scene_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui_widgets.h"

namespace Corvane::UIViewManager {

void LostPanelView::Show() {
    // A repeated Show drops the earlier wait and starts the full delay again.
    pending_.Kill();
    if (showDelay <= 0.0f) {
        ViewBase::Show();
        return;
    }
    pending_ = engine::tween::DelayedCall(
                   showDelay,
                   [this] {
                       // Cleared before the view is shown, so pending() is already false for code
                       // that runs during the base Show.
                       pending_ = {};
                       ViewBase::Show();
                   },
                   false)
                   .SetTarget(*this);
}

void LostPanelView::Hide() {
    pending_.Kill();
    ViewBase::Hide();
}

void LostPanelView::OnEnable() {
    if (engine::Text* label = reasonText.get()) {
        auto* game = ::Managers::GameManager::I();
        label->text = game ? ::Managers::LossReasonText(game->lossReason()) : "";
    }
    // The offer is asked anew at each enabling; with no function set the button is hidden.
    if (engine::SceneObject* button = continueButton.get())
        button->SetActive(continueOffered && continueOffered());
    ::Managers::SFXManager::Play(Keys::SoundKeywords::LOSE);
    if (auto* haptics = ::Managers::HapticManager::I()) haptics->Haptic(Keys::HapticKeywords::LOSE);
}

}  // namespace Corvane::UIViewManager
