// The other configuration assets, each read by the subsystem loader the game runs at start-up. The
// first byte picks the file (kFiles); the rest takes its place among the shipped assets, and the
// loaders that read it run as GameHost runs them. Every loader must keep a safe value (the asset, its
// built-in fallback or none with one error line), never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/compose.h"
#include "app/game_assets.h"
#include "app/scenes.h"
#include "fuzz_support.h"

namespace {

enum class Loader { Shared, Board, Battle, MatchBar, Screens, Feedback, Flow, Environment };

struct File {
    const char* relative;
    Loader loader;
};

// Append only: the first byte of every corpus entry indexes this table.
constexpr File kFiles[] = {
    {"materials.json", Loader::Shared},
    {"config/soldier_materials.json", Loader::Shared},
    {"config/corvane_config.json", Loader::Flow},
    {"config/config_installer.json", Loader::Flow},
    {"board/materials.json", Loader::Board},
    {"board/templates.json", Loader::Board},
    {"board/level_item_settings.json", Loader::Board},
    {"battle/battle.json", Loader::Battle},
    {"battle/evolve_level_settings.json", Loader::Battle},
    {"battle/match_bar.json", Loader::MatchBar},
    {"battle/animations_config.json", Loader::MatchBar},
    {"abilities/ability_settings.json", Loader::MatchBar},
    {"feedback/sound_config.json", Loader::Feedback},
    {"feedback/haptic_settings.json", Loader::Feedback},
    {"feedback/vfx_list.json", Loader::Feedback},
    {"feedback/camera_settings.json", Loader::Feedback},
    {"economy/currency_manager.json", Loader::Screens},
    {"economy/gold.json", Loader::Screens},
    {"economy/gems.json", Loader::Screens},
    {"economy/level_coin_container.json", Loader::Screens},
    {"screens/screens.json", Loader::Screens},
    // Not shipped and read by no part of the game, but an asset kind the loader knows.
    {"config/environment_options.json", Loader::Environment},
};
constexpr std::size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    // The configuration names the level list, whose levels have a target of their own: one level keeps
    // the list's loading in every run without reading every shipped level each time.
    fuzz::WriteBytes(fuzz::AssetCopy::Get().dir() / "config" / "level_config.json",
                     R"({"levelNoToLoopFrom": 1, "LevelSOList": ["../levels/level_001.json"]})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const File& file = kFiles[data[0] % kFileCount];
    auto& copy = fuzz::AssetCopy::Get();
    auto swap =
        copy.Replace(file.relative, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const auto& dir = copy.dir();

    // The templates stay registered from Init (their recipes never run here); the loaders only check
    // names against them.
    app::GameAssets assets;
    assets.assetsDir = dir;
    app::LoadSharedAssets(assets, dir);
    switch (file.loader) {
        case Loader::Shared:
            app::LoadBoardAssets(assets, dir);
            app::LoadFlowAssets(assets, dir);
            break;
        case Loader::Board:
            app::LoadBoardAssets(assets, dir);
            break;
        case Loader::Battle:
            app::LoadBattleAssets(assets, dir);
            break;
        case Loader::MatchBar:
            app::LoadMatchBarAssets(assets, dir);
            break;
        case Loader::Screens:
            app::LoadScreensAssets(assets, dir);
            break;
        case Loader::Feedback:
            app::LoadFeedbackAssets(assets, dir);
            break;
        case Loader::Flow:
            app::LoadFlowAssets(assets, dir);
            break;
        case Loader::Environment:
            assets.loader->LoadEnvironmentOptions(dir / file.relative);
            break;
    }
    return 0;
}
