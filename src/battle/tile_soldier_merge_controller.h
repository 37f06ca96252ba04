// Gives a merged soldier the model that fits its value: the highest EvolveValue it reaches, coloured
// with the soldier's own material. A value below every threshold keeps the current model.
#pragma once

#include <memory>

#include "content/evolve_level_settings.h"
#include "platform/component.h"
#include "platform/material.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"

namespace GameMechanic {

class TileSoldierFacade;

class TileSoldierMergeController : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> modelSpawnPoint;
    engine::Ref<engine::SceneObject> defaultModel;
    engine::PrefabRef mergeVFX;  // may be empty
    engine::Vec3 mergeVFXOffset{0.0f};
    engine::Ref<engine::Transform> valueCanvas;
    std::shared_ptr<const Corvane::SO::EvolveLevelSettings> evolveLevelSettings;

    void Awake() override;

    void SpawnNewModel();
    void InitColor(engine::MaterialPtr material) { _stickmanMaterial = std::move(material); }
    const engine::MaterialPtr& StickmanMaterial() const { return _stickmanMaterial; }

  private:
    // The template of the last entry whose EvolveValue is at most the soldier's value; empty when none.
    engine::PrefabRef GetTargetEvolveLevelMergeModel(TileSoldierFacade* tileSoldierFacade) const;

    engine::Ref<TileSoldierFacade> _tileSoldierFacade;
    engine::MaterialPtr _stickmanMaterial;
};

}  // namespace GameMechanic
