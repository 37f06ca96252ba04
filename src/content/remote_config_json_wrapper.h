// One remote option: the remote key and the value, which holds the authored default until a remote value
// replaces it as a whole. RemoteOptions holds the game's four options in fetch order.
#pragma once

#include <string>

#include "content/remote_config_utils.h"
#include "content/remote_options.h"
#include "platform/log.h"

namespace Corvane::RemoteConfig {

template <class T>
struct RemoteConfigJSONWrapper {
    std::string key;
    T value{};

    // Logs the key followed by True or False (whether the remote side has it) and takes the remote value
    // when it reads as a T.
    void GetRemoteValue() {
        bool keyExists = false;
        auto remote = RemoteConfigUtils::GetRemoteJSONValue<T>(key, keyExists);
        engine::Log::Info(key + (keyExists ? "True" : "False"));
        if (keyExists && remote) value = std::move(*remote);
    }
};

// The options a RemoteConfigData component holds, with their keys and authored defaults.
struct RemoteOptions {
    RemoteConfigJSONWrapper<LevelConfigRemoteData> levelConfig;
    RemoteConfigJSONWrapper<SettingsOptions> settingsOptions;
    RemoteConfigJSONWrapper<InterstitialOptions> interstitialOptions;
    RemoteConfigJSONWrapper<PopupConfig> popupOptions;

    void GetRemoteConfigValues() {
        levelConfig.GetRemoteValue();
        settingsOptions.GetRemoteValue();
        interstitialOptions.GetRemoteValue();
        popupOptions.GetRemoteValue();
    }
};

}  // namespace Corvane::RemoteConfig
