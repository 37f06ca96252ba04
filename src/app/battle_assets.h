// The loaded assets of merge models, enemies and combat: filled by LoadBattleAssets (compose_battle.cpp) and
// read by that subsystem's templates and scene composition. Add members freely.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "content/evolve_level_settings.h"
#include "platform/math.h"
#include "platform/render.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace app {

struct GameAssets;

// The look of one merged model (assets/battle/battle.json, "mergeModels").
struct MergeModelLook {
    engine::Vec3 size{0.5f, 1.0f, 0.5f};
};

// Authored values of the battle's scene objects and templates (assets/battle/battle.json).
struct BattleSettings {
    float enemyCellSize = 1.3f;
    engine::Vec3 enemyOffset{0.65f, 0.0f, 4.5f};
    // An enemy is a block of a colour no soldier wears, so that the two never look alike.
    engine::PrimitiveMesh enemyMesh = engine::PrimitiveMesh::Box;
    engine::Vec3 enemySize{0.8f, 1.1f, 0.8f};
    engine::Rgba enemyColor{0.2f, 0.19f, 0.23f, 1.0f};
    float enemyLabelHeight = 1.5f;
    float attackMoveSpeed = 4.0f;
    engine::Vec3 hitVFXOffset{0.0f, 0.6f, 0.0f};
    engine::Vec3 mergeVFXOffset{0.0f, 0.5f, 0.0f};
    int soldierHealth = 0;
    std::map<std::string, MergeModelLook> mergeModels;  // by template name
};

struct BattleAssets {
    BattleSettings settings;  // defaults when the file is missing or rejected
    std::shared_ptr<const Corvane::SO::EvolveLevelSettings> evolveLevelSettings;  // none when rejected
};

// Gives a soldier template being built its match-bar and battle parts with their authored values: the
// bar item and its size helper (the bar's tuning), the merge controller (merge models, effect), the
// facade, health, attack (speed, hit effect) and animation controllers. Parts the recipe already added
// are kept and only their authored values are filled in; the model spawn point, default model, value
// label and animator are looked up by the names the soldier recipe gives them when not set.
// RegisterBattleTemplates wraps the board's "TileSoldier" recipe with it (the board registers first);
// calling it again on the same object changes nothing.
void AuthorSoldierBattleParts(engine::SceneObject& soldier, const GameAssets& assets);

}  // namespace app
