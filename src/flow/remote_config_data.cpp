#include "flow/remote_config_data.h"

#include "platform/runtime.h"

namespace Corvane::RemoteConfig {

void RemoteConfigData::SetAuthored(const RemoteOptions& options) {
    levelConfig = options.levelConfig;
    settingsOptions = options.settingsOptions;
    interstitialOptions = options.interstitialOptions;
    popupOptions = options.popupOptions;
}

void RemoteConfigData::Awake() {
    auto& runtime = engine::Runtime::Current();
    engine::Transform* parent = transform().parent();
    // Detaching makes the object a root of the active scene; one that was made under a surviving
    // object (the project context) must keep surviving scene loads.
    bool survives = parent && parent->gameObject().scene() == &runtime.persistentScene();
    transform().SetParent(nullptr);
    if (survives) runtime.DontDestroyOnLoad(gameObject());
    GetRemoteConfigValues();
}

void RemoteConfigData::GetRemoteConfigValues() {
    levelConfig.GetRemoteValue();
    settingsOptions.GetRemoteValue();
    interstitialOptions.GetRemoteValue();
    popupOptions.GetRemoteValue();
}

}  // namespace Corvane::RemoteConfig
