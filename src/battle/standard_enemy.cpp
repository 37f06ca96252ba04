/*
 * Plays the take-hit animation and spawns the damage number, each skipped when its component or
 * template is absent, then lets EnemyBase apply the damage.
 */
#include "battle/standard_enemy.h"

#include "battle/animation_controller.h"
#include "battle/damage_canvas_controller.h"
#include "core/keys.h"
#include "platform/runtime.h"

namespace GameMechanic {

void StandardEnemy::TakeDamage(int damageVal) {
    if (auto* anim = _animationController.get()) anim->PlayAnimation(Keys::AnimatorKeywords::TAKE_HIT);
    if (damageCanvasControllerPrefab) {
        auto* canvas = engine::Instantiate(damageCanvasControllerPrefab.name, transform().position(),
                                           engine::math::Identity());
        if (auto* controller = canvas ? canvas->GetComponent<DamageCanvasController>() : nullptr)
            controller->Init(damageVal);
    }
    // Outside both checks, so the value drops even without an animation or a canvas.
    EnemyBase::TakeDamage(damageVal);
}

}  // namespace GameMechanic
