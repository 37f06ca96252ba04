#include "screens/onboarding_hint_view.h"

#include "board/onborading_controller.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui_widgets.h"

namespace Corvane::UIViewManager {

using GameMechanic::Grid::OnboradingController;

void OnboardingHintView::OnEnable() {
    listener_ = OnboradingController::OnHandShown.AddListener([this](bool shown) { Shown(shown); });
    // Enabled again (the game panel back after a level end): the hand may be up already.
    auto* hand = engine::FindObjectOfType<OnboradingController>();
    Shown(hand && hand->handShown());
}

void OnboardingHintView::OnDisable() {
    OnboradingController::OnHandShown.RemoveListener(listener_);
    listener_ = 0;
}

void OnboardingHintView::Shown(bool shown) {
    if (engine::SceneObject* l = label.get()) {
        l->SetActive(shown);
        if (auto* text = l->GetComponent<engine::Text>()) text->text = OnboradingController::kHint;
    }
}

}  // namespace Corvane::UIViewManager
