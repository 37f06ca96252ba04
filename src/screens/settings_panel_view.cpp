/*
 * Turns the two switches into saved choices and applies them at once to the icons, the output
 * volume, the music player and the haptic manager. Start brings the icons, volume and haptics in
 * line with the store, and the button handlers flip the stored value. The store is the only record
 * of the state; the panel keeps no copy.
 */
#include "screens/settings_panel_view.h"

#include "core/keys.h"
#include "core/save_manager.h"
#include "feedback/haptic_manager.h"
#include "feedback/music_player.h"
#include "platform/audio.h"
#include "platform/runtime.h"

namespace Corvane::UIViewManager {

namespace {

// Exactly one of the two images is active after a call when both are set; an unset one is skipped.
void ShowSwitch(const engine::Ref<engine::SceneObject>& onImg, const engine::Ref<engine::SceneObject>& offImg,
                bool on) {
    if (engine::SceneObject* o = onImg.get()) o->SetActive(on);
    if (engine::SceneObject* o = offImg.get()) o->SetActive(!on);
}

// The haptic manager reads the choice when it wakes; every later change is pushed to it from here.
void TellHaptics(bool on) {
    if (auto* haptics = engine::FindObjectOfType<Managers::HapticManager>(true))
        haptics->SetVibrationsEnabled(on);
}

void TellMusic(bool on) {
    if (auto* music = engine::FindObjectOfType<Managers::MusicPlayer>()) music->SetSoundEnabled(on);
}

}  // namespace

bool SettingsPanelView::IsSoundOn() { return SaveManager::LoadValue<bool>(Keys::SOUNDS_ENABLED, true); }

bool SettingsPanelView::IsVibrationOn() {
    return SaveManager::LoadValue<bool>(Keys::VIBRATION_ENABLED, true);
}

void SettingsPanelView::Start() {
    const bool sound = IsSoundOn();
    ShowSwitch(soundOnImg, soundOffImg, sound);
    engine::AudioListener::setVolume(sound ? 1.0f : 0.0f);
    const bool vibration = IsVibrationOn();
    ShowSwitch(vibrationOnImg, vibrationOffImg, vibration);
    TellHaptics(vibration);
}

void SettingsPanelView::OnEnable() { engine::Time::setPaused(true); }

void SettingsPanelView::OnDisable() { engine::Time::setPaused(false); }

void SettingsPanelView::SoundButton() {
    // Read once before saving, because every later step needs the old value. With nothing stored
    // the sound counts as on, so the first press saves false and sets the volume to 0.
    const bool was = IsSoundOn();
    ShowSwitch(soundOnImg, soundOffImg, !was);
    engine::AudioListener::setVolume(was ? 0.0f : 1.0f);
    SaveManager::SaveValue<bool>(Keys::SOUNDS_ENABLED, !was);
    TellMusic(!was);
}

void SettingsPanelView::VibrationButton() {
    const bool was = IsVibrationOn();
    ShowSwitch(vibrationOnImg, vibrationOffImg, !was);
    SaveManager::SaveValue<bool>(Keys::VIBRATION_ENABLED, !was);
    TellHaptics(!was);
}

}  // namespace Corvane::UIViewManager
