// Composition of merge, enemies and combat: templates, assets and the game scene's objects (see compose.h).
#include "app/compose.h"

namespace app {

void RegisterBattleTemplates(const GameAssets&) {}

void LoadBattleAssets(GameAssets&, const std::filesystem::path&) {}

void ComposeBattle(GameSceneContext&) {}

}  // namespace app
