// Loads the authored JSON data assets and validates them. An invalid asset is reported by ONE error line
// naming the file, the JSON path of the offending member and what is wrong, and counts as absent; unknown
// members are reported by a warning and ignored. Loaders never throw. Assets that several others name
// (a colour table, a level listed twice) are loaded once per loader, failures included.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/config_installer_data.h"
#include "content/corvane_config.h"
#include "content/environment_options.h"
#include "content/evolve_level_settings.h"
#include "content/game_level_data.h"
#include "content/level_coin_container.h"
#include "content/level_config.h"
#include "content/level_item_settings.h"
#include "content/remote_config_json_wrapper.h"
#include "content/soldier_material_settings.h"
#include "content/sound_config.h"
#include "platform/material.h"
#include "platform/prefab.h"

namespace Corvane::SO {

// Board and queue limits that validation enforces.
inline constexpr int kMaxBoardSize = 20;      // cells across and lines
inline constexpr int kMaxEnemyGridSize = 20;  // enemies across and lines
inline constexpr int kMaxSpawnerQueue = 200;  // items in one spawner

template <class T>
struct LoadResult {
    std::shared_ptr<T> asset;  // none when the asset is absent
    std::string error;         // the error line that was logged; empty on success
    explicit operator bool() const { return asset != nullptr; }
};

// What names and colour indices are checked against.
struct ContentContext {
    // Size of the game's colour table. Negative: a level is checked against the colour table it names,
    // and only for indices below 0 when it names none.
    int colourCount = -1;
    std::function<bool(const std::string&)> isKnownTemplate;  // empty: every template name is accepted
    // Resolves material names (none when unknown). Empty: engine::MaterialLibrary.
    std::function<engine::MaterialPtr(const std::string&)> findMaterial;
    // False: a level list keeps its entries' paths but reads none of their levels (its LevelSOList is
    // all none), for a game that plays a level file of its own in place of the list.
    bool loadListedLevels = true;

    // Checks against the registered templates and the material library, as the running game does.
    static ContentContext FromRegistries(int colourCount = -1) {
        ContentContext c;
        c.colourCount = colourCount;
        c.isKnownTemplate = [](const std::string& name) { return engine::PrefabRegistry::Has(name); };
        return c;
    }
};

// The file `name` (relative, '/' between its parts) in the folder `dir`, spelled as dir / name spells it.
std::string AssetFile(const std::filesystem::path& dir, std::string_view name);

// Files are named by their path as a string (a std::filesystem::path converts to one).
class ContentLoader {
  public:
    explicit ContentLoader(ContentContext context = {});
    ~ContentLoader();

    const ContentContext& context() const { return context_; }
    // Applies to later loads; cached assets stay as they were loaded.
    void SetContext(ContentContext context) { context_ = std::move(context); }

    LoadResult<GameLevelData> LoadGameLevelData(const std::string& file);
    // Each listed level is loaded relative to the config file; one that fails keeps its position as none.
    LoadResult<LevelConfig> LoadLevelConfig(const std::string& file);
    LoadResult<SoldierMaterialSettings> LoadSoldierMaterialSettings(const std::string& file);
    LoadResult<LevelItemSettings> LoadLevelItemSettings(const std::string& file);
    LoadResult<EvolveLevelSettings> LoadEvolveLevelSettings(const std::string& file);
    LoadResult<LevelCoinContainer> LoadLevelCoinContainer(const std::string& file);
    LoadResult<EnvironmentOptions> LoadEnvironmentOptions(const std::string& file);
    LoadResult<Marlune::Config::CorvaneConfig> LoadCorvaneConfig(const std::string& file);
    LoadResult<Marlune::Config::SoundConfig> LoadSoundConfig(const std::string& file);
    // The referenced assets are loaded too; one that fails is none in the result.
    LoadResult<Marlune::Config::ConfigInstallerData> LoadConfigInstaller(const std::string& file);
    // The remote option keys and their authored defaults.
    LoadResult<Corvane::RemoteConfig::RemoteOptions> LoadRemoteOptions(const std::string& file);
    // A list of materials, added to engine::MaterialLibrary when the whole file is valid. Not cached.
    LoadResult<std::vector<engine::Material>> LoadMaterials(const std::string& file);

    void ClearCache() { cache_.clear(); }

  private:
    struct Cached {
        std::shared_ptr<void> asset;
        std::string error;
    };
    template <class T, class Read>
    LoadResult<T> Load(const std::string& file, std::string_view kind, bool cached, Read read);

    ContentContext context_;
    std::map<std::string, Cached> cache_;
};

}  // namespace Corvane::SO
