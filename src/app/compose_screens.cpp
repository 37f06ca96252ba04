// Composition of the screens: templates, assets and the game scene's objects (see compose.h).
#include "app/compose.h"

namespace app {

void RegisterScreensTemplates(const GameAssets&) {}

void LoadScreensAssets(GameAssets&, const std::filesystem::path&) {}

void ComposeScreens(GameSceneContext&) {}

}  // namespace app
