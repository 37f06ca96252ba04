// The scenes by build index and the flow's share of start-up loading, used by the GameHost.
#pragma once

#include <filesystem>

#include "app/game_assets.h"
#include "flow/ui_hooks.h"

namespace engine {
class Container;
class Scene;
}  // namespace engine

namespace app {

struct SceneSetup {
    engine::Container& container;
    const GameAssets& assets;
    Marlune::Managers::UiHooks& uiHooks;
};

// 0: the boot scene: a progress bar and text while LoadNextScene loads the next scene in the background.
void BuildBootScene(engine::Scene& scene, SceneSetup& setup);
// 1: creates the persistent GameManager and the LevelManager (authored inactive, with its
// LevelGenerator and level parent), binds both in the container and loads the next scene at once.
void BuildManagersScene(engine::Scene& scene, SceneSetup& setup);
// 2: the game scene: camera, canvas, every subsystem's Compose<X>, then the LevelSetupHandler.
void BuildGameScene(engine::Scene& scene, SceneSetup& setup);

// Loaded before every other asset: the material library (materials.json) and the colour table
// (config/soldier_materials.json); then the loader checks colour indices against that table.
void LoadSharedAssets(GameAssets& assets, const std::filesystem::path& assetsDir);

}  // namespace app
