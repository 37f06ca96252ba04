// Composition of the match bar: templates, assets and the game scene's objects (see compose.h).
#include "app/compose.h"

namespace app {

void RegisterMatchBarTemplates(const GameAssets&) {}

void LoadMatchBarAssets(GameAssets&, const std::filesystem::path&) {}

void ComposeMatchBar(GameSceneContext&) {}

}  // namespace app
