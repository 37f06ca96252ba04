// The static layer over the SDK's remote values. JSON options are filled member by member into a new
// record; a value that is not valid JSON for the record gives one warning naming the key and no record.
#pragma once

#include <optional>
#include <string>

#include "content/remote_options.h"

namespace Corvane::RemoteConfig {

class RemoteConfigUtils {
  public:
    // keyExists tells whether the SDK has a value for the key; the record is none when it has not, or when
    // that value does not read as a T. T is one of the option records of remote_options.h.
    template <class T>
    static std::optional<T> GetRemoteJSONValue(const std::string& key, bool& keyExists);
    template <class T>
    static std::optional<T> GetRemoteJSONValue(const std::string& key) {
        bool keyExists = false;
        return GetRemoteJSONValue<T>(key, keyExists);
    }

    // Fills a T from JSON text (an object, or a JSON string holding one). The reason is set on failure.
    template <class T>
    static std::optional<T> ParseJSONValue(const std::string& text, std::string& reason);

    static float GetRemoteFloatValue(const std::string& key, float def);
    static int GetRemoteIntValue(const std::string& key, int def);
    static bool GetRemoteBoolValue(const std::string& key, bool def);
};

// Defined for these records only.
extern template std::optional<LevelConfigRemoteData> RemoteConfigUtils::GetRemoteJSONValue(const std::string&,
                                                                                           bool&);
extern template std::optional<SettingsOptions> RemoteConfigUtils::GetRemoteJSONValue(const std::string&,
                                                                                     bool&);
extern template std::optional<InterstitialOptions> RemoteConfigUtils::GetRemoteJSONValue(const std::string&,
                                                                                         bool&);
extern template std::optional<PopupConfig> RemoteConfigUtils::GetRemoteJSONValue(const std::string&, bool&);
extern template std::optional<LevelConfigRemoteData> RemoteConfigUtils::ParseJSONValue(const std::string&,
                                                                                       std::string&);
extern template std::optional<SettingsOptions> RemoteConfigUtils::ParseJSONValue(const std::string&,
                                                                                 std::string&);
extern template std::optional<InterstitialOptions> RemoteConfigUtils::ParseJSONValue(const std::string&,
                                                                                     std::string&);
extern template std::optional<PopupConfig> RemoteConfigUtils::ParseJSONValue(const std::string&,
                                                                             std::string&);

}  // namespace Corvane::RemoteConfig
