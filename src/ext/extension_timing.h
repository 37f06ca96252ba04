// Extension's timing and tween helpers: a delayed task run by a component, the linear remapping of a
// number from one range onto another, and the stopping of a running tween.
#pragma once

#include <functional>

#include "platform/tween/tween.h"

namespace engine {
class Component;
}

namespace Extension {

using Task = std::function<void()>;

// Runs `task` once, `delay` seconds of game time from now, on a timed routine owned by `behaviour`:
// when its scene object is deactivated or destroyed first, the task never runs. Even a delay of 0
// waits for the routine's next step. Each call is independent and cannot be cancelled.
void Run(engine::Component* behaviour, float delay, Task task);

// (value - from1) / (to1 - from1) * (to2 - from2) + from2, unclamped: values outside [from1, to1]
// extrapolate.
inline float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

// Stops `tween` where it stands, so it no longer drives its target; none, finished or already killed
// tweens are left alone. `behaviour` is not used.
void ResetTween(engine::Component* behaviour, const engine::Tween& tween);

}  // namespace Extension
