// The game's short sound effects: looked up by name or position in the sound table and played once at
// the listener, so every effect is heard at its own volume. Named and indexed plays honour the player's
// "SoundsEnabled" setting (read at every play); the developer key hook does not.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/sound_config.h"
#include "core/singleton.h"
#include "platform/audio.h"
#include "platform/ref.h"

namespace engine {
class Container;
class Gui;
class Transform;
}  // namespace engine

namespace Managers {

class SFXManager : public Corvane::Core::Singleton<SFXManager> {
  public:
    static constexpr std::string_view kTypeName = "Managers.SFXManager";

    // Where every sound plays; when unset at creation, the main camera's transform is taken.
    engine::Ref<engine::Transform> audioListenerTr;
    std::shared_ptr<const Marlune::Config::SoundConfig> soundConfig;

    void Inject(engine::Container& container) override;
    void Awake() override;
    // Developer hook: a key pressed this frame plays every entry bound to it, whatever the setting.
    void OnGUI(engine::Gui& gui) override;

    // First entry of that exact name (case-sensitive); an unknown name plays nothing, silently.
    void PlayClipAtPointByName(const std::string& soundName);
    // A valid position in the table; out of range plays nothing (with a warning).
    void PlayClipAtPointWithIndex(int clipIndex);
    // The named sound through the scene's manager; nothing when the scene has none.
    static void Play(const std::string& soundName);
    // The table's entry of that name, or none.
    const Marlune::Config::AudioClipInfo* Find(const std::string& soundName) const;

    // The decoded clip of an entry, loaded once per path; none when the entry has no usable clip.
    engine::AudioClipPtr ClipOf(const Marlune::Config::AudioClipInfo& info);

  private:
    void PlayClipAtPointWithInfo(const Marlune::Config::AudioClipInfo& soundInfo);

    std::map<std::string, engine::AudioClipPtr> clips_;
};

}  // namespace Managers
