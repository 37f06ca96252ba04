// Composition of the developer tools: templates, assets and the game scene's objects (see compose.h).
#include "app/compose.h"

namespace app {

void RegisterDevtoolsTemplates(const GameAssets&) {}

void LoadDevtoolsAssets(GameAssets&, const std::filesystem::path&) {}

void ComposeDevtools(GameSceneContext&) {}

void ComposeDevtoolsOnGameManager(engine::SceneObject&, const GameAssets&) {}

}  // namespace app
