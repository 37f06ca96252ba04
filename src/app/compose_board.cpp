// Composition of the board: templates, assets and the game scene's objects (see compose.h).
#include "app/compose.h"

namespace app {

void RegisterBoardTemplates(const GameAssets&) {}

void LoadBoardAssets(GameAssets&, const std::filesystem::path&) {}

void ComposeBoard(GameSceneContext&) {}

}  // namespace app
