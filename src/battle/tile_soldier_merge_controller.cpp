/*
 * Swaps a soldier's look after a merge: it moves the value canvas, plays the effect, picks a
 * template by the soldier's value and spawns it at the spawn point. The copy is then coloured and
 * its animator handed to the soldier's AnimationController, so later animations play on the new
 * model.
 */
#include "battle/tile_soldier_merge_controller.h"

#include "battle/animation_controller.h"
#include "battle/merge_model_controller.h"
#include "battle/tile_soldier_facade.h"
#include "board/tile_soldier.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace GameMechanic {

namespace {
const engine::Vec3 kValueCanvasShift{0.0f, -0.35f, -0.2f};
}

void TileSoldierMergeController::Awake() { _tileSoldierFacade = GetComponent<TileSoldierFacade>(); }

engine::PrefabRef TileSoldierMergeController::GetTargetEvolveLevelMergeModel(
    TileSoldierFacade* facade) const {
    auto* soldier = facade ? facade->GetTileSoldier() : nullptr;
    if (!soldier || !evolveLevelSettings) return {};
    const int value = soldier->GetVal();
    const auto& datas = evolveLevelSettings->EvolveDatas;
    // Scans from the end, so the entries must be in ascending EvolveValue order. With thresholds
    // 2, 8 and 32 and a value of 10, 32 fails and 8 is taken. An empty list skips the loop.
    for (size_t k = datas.size(); k-- > 0;)
        if (datas[k].EvolveValue <= value) return datas[k].MergeModelController;
    return {};
}

void TileSoldierMergeController::SpawnNewModel() {
    // The shift is added to the current position, so it accumulates over calls.
    if (auto* canvas = valueCanvas.get()) canvas->setPosition(canvas->position() + kValueCanvasShift);
    auto* spawnPoint = modelSpawnPoint.get();
    const engine::Vec3 spawnAt = spawnPoint ? spawnPoint->position() : transform().position();
    if (mergeVFX) engine::Instantiate(mergeVFX.name, spawnAt + mergeVFXOffset, engine::math::Identity());

    const engine::PrefabRef model = GetTargetEvolveLevelMergeModel(_tileSoldierFacade.get());
    if (!model) {
        // A value under every threshold: the soldier keeps the model it has.
        engine::Log::Warning(
            "TileSoldierMergeController: no merge model for this value; the soldier keeps its model");
        return;
    }
    auto* copy = engine::Instantiate(model.name, spawnAt, engine::math::Identity(), spawnPoint);
    if (!copy) return;
    auto* controller = copy->GetComponent<MergeModelController>();
    // InitColor must come before this, as the material is passed on as it stands.
    if (controller) controller->Init(_stickmanMaterial);
    if (auto* facade = _tileSoldierFacade.get())
        if (auto* anim = facade->GetAnimationController(); anim && controller)
            anim->SetAnimator(controller->GetAnimator());
    // Hidden only once the copy exists, so the early returns above leave the soldier visible.
    if (auto* model0 = defaultModel.get()) model0->SetActive(false);
}

}  // namespace GameMechanic
