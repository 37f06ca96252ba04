// Everything the game loads from assets/ at start-up, one member per subsystem. Each subsystem keeps its
// own part in its own header (board_assets.h, ...) and fills it in its Load<X>Assets (compose.h), so
// adding an asset never touches another subsystem's files. The whole struct is read-only once loading is
// done and lives as long as the GameHost, or the KeptGameAssets that shares it between games: the settings
// are held as const, and a game on shared assets plays copies of the levels (kept_game_assets.h). Templates
// may keep references into it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/battle_assets.h"
#include "app/board_assets.h"
#include "app/devtools_assets.h"
#include "app/feedback_assets.h"
#include "app/matchbar_assets.h"
#include "app/screens_assets.h"
#include "content/config_installer_data.h"
#include "content/content_loader.h"
#include "content/remote_config_json_wrapper.h"
#include "content/soldier_material_settings.h"

namespace app {

// The level flow's share: the configuration installer with the level list, and the remote options'
// keys with their authored defaults.
struct FlowAssets {
    std::shared_ptr<const Marlune::Config::ConfigInstallerData> configInstaller;  // none when rejected
    std::optional<Corvane::RemoteConfig::RemoteOptions> remoteOptions;      // none when rejected
};

struct GameAssets {
    std::filesystem::path assetsDir;
    // One loader for every subsystem, so an asset that several name is read once. Its context checks
    // template names against the registered templates and colour indices against the colour table.
    std::shared_ptr<Corvane::SO::ContentLoader> loader = std::make_shared<Corvane::SO::ContentLoader>();
    // False when the game plays one level file of its own: the shipped list's levels are not read.
    bool loadListedLevels = true;

    // Shared by every reader (loaded first, from materials.json and config/soldier_materials.json).
    std::shared_ptr<const Corvane::SO::SoldierMaterialSettings> soldierMaterialSettings;  // none when rejected

    FlowAssets flow;
    BoardAssets board;
    MatchBarAssets matchbar;
    BattleAssets battle;
    ScreensAssets screens;
    FeedbackAssets feedback;
    DevtoolsAssets devtools;
};

}  // namespace app
