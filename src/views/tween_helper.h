// Small tween recipes shared by the interface.
#pragma once

#include "platform/math.h"

namespace engine {
class Transform;
}

namespace Corvane::UIViewManager {

struct TweenHelper {
    // A scale pulse around initScale: whatever tween the transform was running is stopped and its scale
    // snapped back to initScale first, so pulses in quick succession never drift.
    static void PunchTransformAnim(engine::Transform& trToAnim, engine::Vec3 initScale, float punchForce,
                                   float duration);
};

}  // namespace Corvane::UIViewManager
