/*
 * Plays the win sound and haptic, raises the enable event, picks an emoji and schedules the
 * confetti, anew on each enable.
 */
#include "screens/win_panel_view.h"

#include "core/keys.h"
#include "feedback/haptic_manager.h"
#include "feedback/sfx_manager.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween/tweens.h"

namespace Corvane::UIViewManager {

void WinPanelView::OnEnable() {
    ::Managers::SFXManager::Play(Keys::SoundKeywords::WIN);
    if (auto* haptics = ::Managers::HapticManager::I()) haptics->Haptic(Keys::HapticKeywords::WIN);
    onEnableEvent.Invoke();
    ShowRandomSuccessEmoji();
    engine::tween::DelayedCall(
        kConfettiDelay, [this] { PlayConfetti(); }, false)
        .SetTarget(*this);
}

void WinPanelView::ShowRandomSuccessEmoji() {
    // All are switched off first, so the pick of an earlier win does not stay beside the new one.
    for (const auto& emoji : successEmojis)
        if (engine::SceneObject* o = emoji.get()) o->SetActive(false);
    // An empty list simply shows no emoji.
    if (successEmojis.empty()) return;
    // The result is used as an index, so the upper bound has to be exclusive: three emojis give
    // Range(0, 3), for 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(successEmojis.size()));
    if (engine::SceneObject* o = successEmojis[static_cast<size_t>(index)].get()) o->SetActive(true);
}

void WinPanelView::PlayConfetti() {
    for (const auto& confetti : confettiList)
        if (engine::ParticleEffect* effect = confetti.get()) effect->Play();
}

}  // namespace Corvane::UIViewManager
