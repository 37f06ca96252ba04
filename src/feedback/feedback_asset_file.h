// Reading of the feedback subsystem's own JSON assets (haptics, effects, cameras) with the same rules and
// messages as every other data asset: one error line naming the file, the member's JSON path and what is
// wrong, and the asset then counts as absent.
#pragma once

#include <memory>
#include <string>

#include "content/asset_reader.h"

namespace Managers::detail {

template <class T, class Read>
std::shared_ptr<T> LoadFeedbackAsset(const std::string& file, Read read) {
    auto asset = std::make_shared<T>();
    if (!Corvane::SO::ReadJsonAssetFile(file, [&](const Corvane::SO::JsonNode& root) { read(root, *asset); }))
        return nullptr;
    return asset;
}

}  // namespace Managers::detail
