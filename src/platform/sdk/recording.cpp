/*
 * Answers remote value lookups from strings held in memory, parsing them afresh on each typed
 * call. An absent key and text that does not parse both give the caller's default, while GetString
 * returns the stored text unchanged.
 */
#include "platform/sdk/recording.h"

#include "platform/sdk/remote_value_text.h"

namespace engine {

std::optional<std::string> RecordingRemoteValues::GetString(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

int RecordingRemoteValues::GetInt(const std::string& key, int def) {
    auto it = values_.find(key);
    return it == values_.end() ? def : ParseRemoteInt(it->second).value_or(def);
}

bool RecordingRemoteValues::GetBool(const std::string& key, bool def) {
    auto it = values_.find(key);
    return it == values_.end() ? def : ParseRemoteBool(it->second).value_or(def);
}

float RecordingRemoteValues::GetFloat(const std::string& key, float def) {
    auto it = values_.find(key);
    return it == values_.end() ? def : ParseRemoteFloat(it->second).value_or(def);
}

}  // namespace engine
