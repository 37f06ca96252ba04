/*
 * Restarts a scale punch from a known scale, so repeated calls don't add up.
 */
#include "views/tween_helper.h"

#include "platform/scene_object.h"
#include "platform/tween/tweens.h"

namespace Corvane::UIViewManager {

void TweenHelper::PunchTransformAnim(engine::Transform& trToAnim, engine::Vec3 initScale, float punchForce,
                                     float duration) {
    if (engine::tween::IsTweening(trToAnim)) engine::tween::KillAll(trToAnim);
    trToAnim.setLocalScale(initScale);
    // Strength is relative to initScale: scale 2 with punchForce 0.1 punches by 0.2.
    engine::tween::PunchScale(trToAnim, initScale * punchForce, duration, 10, 1.0f);
}

}  // namespace Corvane::UIViewManager
