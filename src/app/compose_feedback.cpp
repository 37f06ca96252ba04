// Composition of sound, effects, haptics and cameras: templates, assets and the game scene's objects (see compose.h).
#include "app/compose.h"

namespace app {

void RegisterFeedbackTemplates(const GameAssets&) {}

void LoadFeedbackAssets(GameAssets&, const std::filesystem::path&) {}

void ComposeFeedback(GameSceneContext&) {}

}  // namespace app
