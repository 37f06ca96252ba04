// Scene composition, split by subsystem. Each subsystem owns one file, compose_<x>.cpp, with three
// entry points that the GameHost calls at fixed moments:
//
//   Register<X>Templates(assets)  once at start-up, before any asset is loaded: registers the
//                                 subsystem's templates with engine::PrefabRegistry. Recipes run at
//                                 Instantiate time, so they may capture `assets` by reference and read
//                                 the members that Load<X>Assets fills later.
//   Load<X>Assets(assets, dir)    once, after every template is registered (assets naming templates are
//                                 checked against the registry): fills assets.<x> from files under `dir`
//                                 with assets.loader. A rejected asset stays none; never throw.
//   Compose<X>(context)           every time the game scene (build index 2) is built, also on a retry:
//                                 adds the subsystem's scene objects and components to the game scene.
//
// The game scene is composed inside one construction scope, in this order: camera and canvas, board,
// battle, match bar, feedback, screens, developer tools, then the flow's LevelSetupHandler. Components
// are injected from context.container when the scope ends, then woken in creation order, so listeners of
// the level manager's OnLevelLoaded run in that order (board first, then the enemies).
#pragma once

#include <filesystem>

#include "app/game_assets.h"
#include "flow/ui_hooks.h"

namespace engine {
class Container;
class Scene;
class SceneObject;
}  // namespace engine

namespace Marlune::MatchArea {
class AbilityController;
}  // namespace Marlune::MatchArea

namespace app {

struct GameSceneContext {
    engine::Scene& scene;
    engine::Container& container;  // the project container (configuration, managers, services)
    const GameAssets& assets;
    // Slots through which the game manager reaches the screens and the frame-time display; set them
    // in Compose<X> (they outlive the scene, so capture nothing that dies with it).
    Marlune::Managers::UiHooks& uiHooks;
    engine::SceneObject& mainCamera;  // "Main Camera", tagged "MainCamera", carries an engine::Camera
    engine::SceneObject& canvas;      // root of the scene's interface widgets
    // The scene's one AbilityController, set by ComposeMatchBar: the screens hand it their ability buttons.
    Marlune::MatchArea::AbilityController* abilities = nullptr;
};

void RegisterBoardTemplates(const GameAssets& assets);
void LoadBoardAssets(GameAssets& assets, const std::filesystem::path& assetsDir);
void ComposeBoard(GameSceneContext& context);

void RegisterMatchBarTemplates(const GameAssets& assets);
void LoadMatchBarAssets(GameAssets& assets, const std::filesystem::path& assetsDir);
void ComposeMatchBar(GameSceneContext& context);

void RegisterBattleTemplates(const GameAssets& assets);
void LoadBattleAssets(GameAssets& assets, const std::filesystem::path& assetsDir);
void ComposeBattle(GameSceneContext& context);

void RegisterScreensTemplates(const GameAssets& assets);
void LoadScreensAssets(GameAssets& assets, const std::filesystem::path& assetsDir);
void ComposeScreens(GameSceneContext& context);

void RegisterFeedbackTemplates(const GameAssets& assets);
void LoadFeedbackAssets(GameAssets& assets, const std::filesystem::path& assetsDir);
void ComposeFeedback(GameSceneContext& context);

void RegisterDevtoolsTemplates(const GameAssets& assets);
void LoadDevtoolsAssets(GameAssets& assets, const std::filesystem::path& assetsDir);
void ComposeDevtools(GameSceneContext& context);
// Adds the developer components that live on the persistent game manager's object (the frame-time
// display); runs once, when the managers scene is built.
void ComposeDevtoolsOnGameManager(engine::SceneObject& gameManagerObject, const GameAssets& assets);

// The level flow's own parts (compose_flow.cpp).
void RegisterFlowTemplates(const GameAssets& assets);
void LoadFlowAssets(GameAssets& assets, const std::filesystem::path& assetsDir);

}  // namespace app
