// The game's four remote options, each under its authored key with its authored default. When the
// component is created its object becomes a root object and the remote values are fetched once; a key
// with a valid remote value replaces that option's default as a whole. The injection container makes it
// from its template the first time something needs it.
#pragma once

#include "content/remote_config_json_wrapper.h"
#include "content/remote_options.h"
#include "platform/component.h"

namespace Corvane::RemoteConfig {

class RemoteConfigData : public engine::Behaviour {
  public:
    RemoteConfigJSONWrapper<LevelConfigRemoteData> levelConfig;
    RemoteConfigJSONWrapper<SettingsOptions> settingsOptions;
    RemoteConfigJSONWrapper<InterstitialOptions> interstitialOptions;
    RemoteConfigJSONWrapper<PopupConfig> popupOptions;

    // Authoring: takes the keys and defaults of a loaded options asset.
    void SetAuthored(const RemoteOptions& options);

    void Awake() override;
    void GetRemoteConfigValues();
};

}  // namespace Corvane::RemoteConfig
