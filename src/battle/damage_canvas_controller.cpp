/*
 * Shows one damage number, lifts it in a quick hop and then a slower drift while it swells and
 * shrinks, and destroys its own object when the scaling ends.
 */
#include "battle/damage_canvas_controller.h"

#include <string>

#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace GameMechanic {

void DamageCanvasController::Init(int damageVal) {
    if (auto* label = damageText.get()) label->text = std::to_string(damageVal);
    engine::Transform& t = transform();
    const engine::Vec3 p = t.position();
    t.setPosition(p + engine::Vec3(0.0f, 2.4f, -0.5f));
    engine::Ref<DamageCanvasController> self(this);
    engine::tween::Move(t, p + engine::Vec3(0.0f, 2.4f, -1.0f), 0.1f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self] {
            if (auto* me = self.get())
                engine::tween::Move(me->transform(),
                                    me->transform().position() + engine::Vec3(0.0f, 2.0f, -1.0f), 0.3f)
                    .SetEase(engine::Ease::InOutSine);
        });
    // Set before the scale tween starts, because the yoyo returns to its starting scale. Two loops
    // of 0.25 s give a life of 0.5 s, which outlasts the moves of 0.1 + 0.3 = 0.4 s.
    t.setLocalScale(engine::Vec3(0.0f));
    engine::tween::Scale(t, engine::Vec3(1.25f), 0.25f)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([self] {
            if (auto* me = self.get()) engine::Destroy(&me->gameObject());
        });
}

}  // namespace GameMechanic
