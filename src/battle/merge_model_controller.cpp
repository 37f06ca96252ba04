#include "battle/merge_model_controller.h"

#include "platform/animator.h"
#include "platform/render.h"

namespace GameMechanic {

void MergeModelController::Awake() { _animator = GetComponentInChildren<engine::Animator>(true); }

void MergeModelController::Init(engine::MaterialPtr stickmanMaterial) {
    for (size_t i = 0; i < _renderers.size(); ++i) {
        auto* r = _renderers[i].get();
        if (!r || i >= changedMaterialIndexes.size()) continue;
        const int slot = changedMaterialIndexes[i];
        if (slot < 0) continue;
        // The list is copied, changed and assigned back, so a slot past the end grows the list.
        auto materials = r->materials;
        if (static_cast<size_t>(slot) >= materials.size()) materials.resize(size_t(slot) + 1);
        materials[size_t(slot)] = stickmanMaterial;
        r->materials = std::move(materials);
    }
}

engine::Animator* MergeModelController::GetAnimator() const { return _animator.get(); }

}  // namespace GameMechanic
