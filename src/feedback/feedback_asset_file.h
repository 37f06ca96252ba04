// Reading of the feedback subsystem's own JSON assets (haptics, effects, cameras) with the same rules and
// messages as every other data asset: one error line naming the file, the member's JSON path and what is
// wrong, and the asset then counts as absent.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "content/asset_reader.h"
#include "platform/log.h"

namespace Managers::detail {

template <class T, class Read>
std::shared_ptr<T> LoadFeedbackAsset(const std::filesystem::path& file, Read read) {
    const std::filesystem::path normal = file.lexically_normal();
    const std::string source = normal.generic_string();
    std::string text, reason;
    nlohmann::json doc;
    if (!Corvane::SO::ReadAssetText(normal, text, reason) || !Corvane::SO::ParseJsonText(text, doc, reason)) {
        engine::Log::Error(Corvane::SO::FormatAssetMessage(source, "", reason));
        return nullptr;
    }
    try {
        Corvane::SO::ReadSession session(source, true);
        auto asset = std::make_shared<T>();
        read(Corvane::SO::JsonNode(doc, "", session), *asset);
        return asset;
    } catch (const Corvane::SO::AssetError& e) {
        engine::Log::Error(Corvane::SO::FormatAssetMessage(source, e.path, e.reason));
    } catch (const std::exception& e) {
        engine::Log::Error(
            Corvane::SO::FormatAssetMessage(source, "", std::string("cannot be read: ") + e.what()));
    }
    return nullptr;
}

}  // namespace Managers::detail
