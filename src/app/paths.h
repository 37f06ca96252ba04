// Where the running game finds its shipped assets.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// $COUNTERMARCH_ASSETS, else `assets/` beside the executable, else `share/countermarch/assets` under the
// install prefix, else the source tree's assets (a developer build). None when no candidate exists.
std::optional<std::filesystem::path> FindAssetsDir(const char* argv0);

}  // namespace app
