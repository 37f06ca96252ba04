// One authored JSON file read through the content readers: missing files, syntax errors and bad members
// give one error line naming the file and the member, and the caller keeps its defaults.
#pragma once

#include <filesystem>
#include <functional>

#include "content/asset_reader.h"

namespace Marlune::MatchArea {

// Calls `fill` with the document's root; false (after the error line) when the file cannot be read or
// `fill` rejects a member by throwing AssetError.
bool ReadJsonAsset(const std::filesystem::path& file,
                   const std::function<void(const Corvane::SO::JsonNode&)>& fill);

}  // namespace Marlune::MatchArea
