/*
 * Starts and stops the looping music according to the player's sound setting. Start and the
 * settings panel both go through SetSoundEnabled, which adds the audio source the first time there
 * is a clip to play and reuses it afterwards.
 */
#include "feedback/music_player.h"

#include "core/keys.h"
#include "core/save_manager.h"
#include "feedback/sfx_manager.h"
#include "platform/audio.h"
#include "platform/scene_object.h"

namespace Managers {

void MusicPlayer::Start() {
    started_ = true;
    SetSoundEnabled(Corvane::SaveManager::LoadValue<bool>(Keys::SOUNDS_ENABLED, true));
}

void MusicPlayer::SetSoundEnabled(bool enabled) {
    if (!started_) return;  // Start reads the setting itself
    auto* source = GetComponent<engine::AudioSource>();
    if (!enabled) {
        if (source) source->Stop();
        return;
    }
    // Enabling music that already plays changes nothing, so the loop does not jump back to its
    // beginning.
    if (source && source->isPlaying()) return;
    auto* sfx = SFXManager::I();
    const auto* entry = sfx ? sfx->Find(musicName) : nullptr;
    auto clip = entry ? sfx->ClipOf(*entry) : nullptr;
    if (!clip) return;  // a table without music plays none
    if (!source) source = gameObject().AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->volume = entry->volume;
    source->loop = true;
    source->Play();
}

bool MusicPlayer::playing() const {
    auto* source = GetComponent<engine::AudioSource>();
    return source && source->isPlaying();
}

}  // namespace Managers
