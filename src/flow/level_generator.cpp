/*
 * Swaps one level's scenery for the next by emptying a parent transform and instantiating the new
 * level's prefab under it. Both steps ask Scenery() for that parent, so a level without a prefab
 * still loses the previous scenery.
 */
#include "flow/level_generator.h"

#include <vector>

#include "platform/log.h"
#include "platform/runtime.h"

namespace Marlune::Managers {

engine::Transform& LevelGenerator::Scenery() {
    engine::Transform* parent = levelParent.get();
    return parent ? *parent : transform();
}

void LevelGenerator::GenerateLevel(const Corvane::SO::GameLevelData& level) {
    ClearPreviousLevelObjects();
    if (!level.levelPrefab) return;  // a level without scenery
    if (!levelParent)
        engine::Log::Warning(
            "LevelGenerator: no level parent is set; the scenery is placed under the generator");
    engine::Instantiate(level.levelPrefab.name, &Scenery());
}

void LevelGenerator::ClearPreviousLevelObjects() {
    engine::Transform* parent = &Scenery();
    if (parent->childCount() == 0) return;
    // The children are collected before any is destroyed, since an immediate destroy could shift
    // the indices still to be visited. During a frame the old objects go only at its end, so
    // GenerateLevel adds the new scenery before they are gone.
    std::vector<engine::Ref<engine::SceneObject>> children;
    for (int i = 0; i < parent->childCount(); ++i) children.emplace_back(&parent->GetChild(i)->gameObject());
    auto& runtime = engine::Runtime::Current();
    for (auto& child : children) {
        engine::SceneObject* object = child.get();
        if (!object) continue;
        if (runtime.inStep())
            runtime.Destroy(object);
        else
            runtime.DestroyImmediate(object);
    }
}

}  // namespace Marlune::Managers
