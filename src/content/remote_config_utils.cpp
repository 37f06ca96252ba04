/*
 * Fetches SDK values by key: JSON text goes on to ParseJSONValue, while the float, int and bool
 * look-ups pass the caller's default straight to the SDK.
 */
#include "content/remote_config_utils.h"

#include "platform/log.h"
#include "platform/sdk/sdk.h"

namespace Corvane::RemoteConfig {

template <class T>
std::optional<T> RemoteConfigUtils::GetRemoteJSONValue(const std::string& key, bool& keyExists) {
    auto text = engine::Sdk::RemoteValues().GetString(key);
    // Set before parsing, so a key whose text does not parse still reports true beside an empty
    // record; RemoteConfigJSONWrapper therefore tests both before it replaces its value.
    keyExists = text.has_value();
    if (!text) return std::nullopt;
    std::string reason;
    auto record = ParseJSONValue<T>(*text, reason);
    if (!record)
        engine::Log::Warning("Remote value of \"" + key + "\" is not valid for its options (" + reason +
                             "); the default is kept");
    return record;
}

float RemoteConfigUtils::GetRemoteFloatValue(const std::string& key, float def) {
    return engine::Sdk::RemoteValues().GetFloat(key, def);
}

int RemoteConfigUtils::GetRemoteIntValue(const std::string& key, int def) {
    return engine::Sdk::RemoteValues().GetInt(key, def);
}

bool RemoteConfigUtils::GetRemoteBoolValue(const std::string& key, bool def) {
    return engine::Sdk::RemoteValues().GetBool(key, def);
}

// The template's body is visible only in this source file, so a new record type needs a line here
// and in the header's extern list, or its callers fail to link.
template std::optional<LevelConfigRemoteData> RemoteConfigUtils::GetRemoteJSONValue(const std::string&,
                                                                                    bool&);
template std::optional<SettingsOptions> RemoteConfigUtils::GetRemoteJSONValue(const std::string&, bool&);
template std::optional<InterstitialOptions> RemoteConfigUtils::GetRemoteJSONValue(const std::string&, bool&);
template std::optional<PopupConfig> RemoteConfigUtils::GetRemoteJSONValue(const std::string&, bool&);

}  // namespace Corvane::RemoteConfig
