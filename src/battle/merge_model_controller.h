// A merged-model template's root: the renderers that take the soldier's colour (one material slot
// each) and the model's animator.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/material.h"
#include "platform/ref.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

namespace GameMechanic {

class MergeModelController : public engine::Behaviour {
  public:
    std::vector<int> changedMaterialIndexes;                    // paired with _renderers by position
    std::vector<engine::Ref<engine::MeshRenderer>> _renderers;  // authored

    void Awake() override;

    void Init(engine::MaterialPtr stickmanMaterial);
    engine::Animator* GetAnimator() const;

  private:
    engine::Ref<engine::Animator> _animator;
};

}  // namespace GameMechanic
