/*
 * Finds entries in the sound table and plays their clips once at the listener's position. Inject
 * chooses the table and Awake the listener; a play by name finds the index and goes on to the
 * indexed play, which checks the sound setting, while the key hook plays its entries directly.
 * Clips are loaded on first use and kept in a map shared by these paths and by callers of ClipOf.
 */
#include "feedback/sfx_manager.h"

#include "core/save_manager.h"
#include "core/keys.h"
#include "platform/camera.h"
#include "platform/di/container.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace Managers {

using Marlune::Config::AudioClipInfo;

namespace {

constexpr const char* kNoListenerAtCreation =
    "SFXManager: no camera carries the tag \"MainCamera\"; assign a listener transform (audioListenerTr) to "
    "the manager";
constexpr const char* kNoListenerAtPlay =
    "SFXManager: assign a listener transform (audioListenerTr) to play sounds";

}  // namespace

// The pointer is built with an empty owner, so it keeps nothing alive: the bound table must
// outlive this manager's use of it. Without a bound table, or with an empty one, the soundConfig
// already set stays in place.
void SFXManager::Inject(engine::Container& container) {
    // The configured table wins over one the scene composition supplied as a fallback.
    if (auto* config = container.TryResolve<Marlune::Config::SoundConfig>();
        config && !config->allSounds.empty())
        soundConfig =
            std::shared_ptr<const Marlune::Config::SoundConfig>(std::shared_ptr<void>(), config);  // not owned
}

void SFXManager::Awake() {
    // A listener assigned beforehand is kept, and the tag search runs only without one.
    if (audioListenerTr) return;
    if (auto* cam = engine::Runtime::Current().FindWithTag("MainCamera")) {
        audioListenerTr = &cam->transform();
        return;
    }
    engine::Log::Warning(kNoListenerAtCreation);
}

// Whatever the load returns is stored under the path, a null clip included, so a file that gave no
// clip is not read again at every play.
engine::AudioClipPtr SFXManager::ClipOf(const AudioClipInfo& info) {
    if (info.audioClip.empty()) return nullptr;
    auto it = clips_.find(info.audioClip);
    if (it == clips_.end())
        it = clips_.emplace(info.audioClip, engine::AudioClip::LoadWav(info.audioClip)).first;
    return it->second;
}

void SFXManager::PlayClipAtPointByName(const std::string& soundName) {
    if (!soundConfig) return;
    const auto& sounds = soundConfig->allSounds;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].soundName == soundName) {
            PlayClipAtPointWithIndex(static_cast<int>(i));
            return;
        }
    }
}

void SFXManager::Play(const std::string& soundName) {
    if (auto* sfx = I()) sfx->PlayClipAtPointByName(soundName);
}

// The result points into the table, so it stays valid only while that table lives and its list is
// unchanged.
const AudioClipInfo* SFXManager::Find(const std::string& soundName) const {
    if (!soundConfig) return nullptr;
    for (const auto& info : soundConfig->allSounds)
        if (info.soundName == soundName) return &info;
    return nullptr;
}

void SFXManager::PlayClipAtPointWithIndex(int clipIndex) {
    // The lower bound matters as much as the upper one: a negative index cast to size_t below
    // would become a huge position.
    if (!soundConfig || clipIndex < 0 || clipIndex >= static_cast<int>(soundConfig->allSounds.size())) {
        engine::Log::Warning("SFXManager: there is no sound at index " + std::to_string(clipIndex));
        return;
    }
    const AudioClipInfo& info = soundConfig->allSounds[static_cast<std::size_t>(clipIndex)];
    // The setting is checked before ClipOf, so a muted game does not load clips just to stay
    // silent.
    if (!Corvane::SaveManager::LoadValue<bool>(Keys::SOUNDS_ENABLED, true)) return;
    auto clip = ClipOf(info);
    if (!clip) return;
    // Without a listener there is nowhere to play; creation already said so.
    auto* listener = audioListenerTr.get();
    if (!listener) return;
    engine::Audio::PlayClipAtPoint(clip, listener->position(), info.volume);
}

void SFXManager::PlayClipAtPointWithInfo(const AudioClipInfo& soundInfo) {
    auto* listener = audioListenerTr.get();
    if (!engine::WarnUnless(listener, kNoListenerAtPlay)) return;
    engine::Audio::PlayClipAtPoint(ClipOf(soundInfo), listener->position(), soundInfo.volume);
}

void SFXManager::OnGUI(engine::Gui&) {
    // Most frames press nothing: the key names are then not looked at.
    if (!soundConfig || !engine::input::anyKeyDown()) return;
    // Each pressed key plays every entry bound to it, in table order.
    for (const auto& info : soundConfig->allSounds) {
        auto key = engine::ParseKeyCode(info.keyCode);
        // Entries whose key name is unknown or stands for no key are skipped, so they cannot be
        // triggered from here.
        if (!key || *key == engine::KeyCode::None) continue;
        if (engine::input::GetKeyDown(*key)) PlayClipAtPointWithInfo(info);
    }
}

}  // namespace Managers
