// The LevelConfig loader: the level list sits where the game reads it (config/level_config.json), so
// the paths it lists reach the shipped levels, the other assets and whatever else the input names.
// A list must come back with one entry per listed position (a level that fails is none in its place),
// or be refused with one error line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/content_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& copy = fuzz::AssetCopy::Get();
    auto swap =
        copy.Replace("config/level_config.json", std::string_view(reinterpret_cast<const char*>(data), size));
    Corvane::SO::ContentLoader loader;
    auto colours = loader.LoadSoldierMaterialSettings(copy.dir() / "config" / "soldier_materials.json");
    int count = colours ? static_cast<int>(colours.asset->SoldierMaterialDatas.size()) : -1;
    loader.SetContext(Corvane::SO::ContentContext::FromRegistries(count));
    auto config = loader.LoadLevelConfig(copy.dir() / "config" / "level_config.json");
    if (!config.asset) {
        if (config.error.empty()) std::abort();
        return 0;
    }
    if (config.asset->LevelSOList.empty() ||
        config.asset->LevelSOList.size() != config.asset->levelPaths.size())
        std::abort();
    return 0;
}
