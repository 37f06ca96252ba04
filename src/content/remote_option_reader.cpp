/*
 * Builds an option record from JSON text. ParseJSONValue limits the size, parses, unwraps a string
 * that holds an object, and hands the root node to the ReadRecord overload for the record type. An
 * AssetError thrown on the way becomes a reason and no record.
 */
#include "content/remote_option_reader.h"

#include "content/remote_config_utils.h"

namespace Corvane::RemoteConfig {

using Corvane::SO::JsonNode;
using Corvane::SO::ReadMember;

void ReadRecord(const JsonNode& node, RemoteLevelConfig& out) {
    node.CheckObject({"levelNumber", "isEnabled"});
    ReadMember(node, "levelNumber", out.levelNumber);
    ReadMember(node, "isEnabled", out.isEnabled);
}

void ReadRecord(const JsonNode& node, LevelConfigRemoteData& out) {
    node.CheckObject({"levelConfigs", "levelToLoopFrom"});
    if (auto list = node.Member("levelConfigs")) {
        std::size_t n = list->ArraySize();
        // Replaces the list instead of adding to it. Elements begin as new records, so
        // {"levelNumber": 3} alone leaves isEnabled false and takes level 3 out of play.
        out.levelConfigs.assign(n, RemoteLevelConfig{});
        for (std::size_t i = 0; i < n; ++i) ReadRecord(list->Element(i), out.levelConfigs[i]);
    }
    ReadMember(node, "levelToLoopFrom", out.levelToLoopFrom);
}

void ReadRecord(const JsonNode& node, SettingsOptions& out) {
    node.CheckObject({"isSoundEnabledOnStart", "isHapticEnabledOnStart"});
    ReadMember(node, "isSoundEnabledOnStart", out.isSoundEnabledOnStart);
    ReadMember(node, "isHapticEnabledOnStart", out.isHapticEnabledOnStart);
}

void ReadRecord(const JsonNode& node, InterstitialOptions& out) {
    node.CheckObject({"interPlacement", "interWinWaitTime"});
    ReadMember(node, "interPlacement", out.interPlacement);
    ReadMember(node, "interWinWaitTime", out.interWinWaitTime);
}

void ReadRecord(const JsonNode& node, PopupConfig& out) {
    node.CheckObject({"rateUsPopupLevel"});
    ReadMember(node, "rateUsPopupLevel", out.rateUsPopupLevel);
}

template <class T>
std::optional<T> RemoteConfigUtils::ParseJSONValue(const std::string& text, std::string& reason) {
    nlohmann::json doc;
    // Tested before parsing, so oversized text costs no parse. Decoding a JSON string never
    // lengthens it, so this one test covers the inner text below too.
    if (text.size() > Corvane::SO::kMaxAssetFileBytes) {
        reason = "value is larger than 1 MiB";
        return std::nullopt;
    }
    if (!Corvane::SO::ParseJsonText(text, doc, reason)) return std::nullopt;
    // Remote consoles sometimes store an object as a JSON string that holds the object's text.
    if (doc.is_string()) {
        nlohmann::json inner;
        if (!Corvane::SO::ParseJsonText(doc.get<std::string>(), inner, reason)) return std::nullopt;
        doc = std::move(inner);
    }
    // Remote objects may carry members meant for other game versions: no warnings for unknown ones.
    Corvane::SO::ReadSession session("remote value", false);
    // Starts from the record's own initial values, not the authored defaults: {"levelToLoopFrom":
    // 5} yields an empty levelConfigs, which leaves every level enabled. Being local, a
    // half-filled record is dropped when reading throws.
    T record{};
    try {
        ReadRecord(Corvane::SO::JsonNode(doc, session), record);
    } catch (const Corvane::SO::AssetError& e) {
        // The path prefix tells which member failed; an error without a path gives the bare
        // reason.
        reason = e.path.empty() ? e.reason : e.path + ": " + e.reason;
        return std::nullopt;
    }
    return record;
}

template std::optional<LevelConfigRemoteData> RemoteConfigUtils::ParseJSONValue(const std::string&,
                                                                                std::string&);
template std::optional<SettingsOptions> RemoteConfigUtils::ParseJSONValue(const std::string&, std::string&);
template std::optional<InterstitialOptions> RemoteConfigUtils::ParseJSONValue(const std::string&,
                                                                              std::string&);
template std::optional<PopupConfig> RemoteConfigUtils::ParseJSONValue(const std::string&, std::string&);

}  // namespace Corvane::RemoteConfig
