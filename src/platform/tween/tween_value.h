// Tweens on plain values through a getter and a setter, delayed calls, and the by-target queries.
// A value tween has no target until SetTarget gives it one; give it the object whose state the setter
// writes, so that the tween stops silently when that object is destroyed.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/math.h"
#include "platform/tween/tween.h"

namespace engine {

class Object;

namespace tween {

// The getter is read when the tween starts; the setter gets every new value (an int tween rounds, halves
// to even, and lands exactly on its end).
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);

// Lambdas pick the overload by what the getter returns, so an int counter with a float end value is
// still an int tween.
template <class Getter, class Setter, class V = std::decay_t<std::invoke_result_t<Getter&>>>
requires(std::is_same_v<V, float> || std::is_same_v<V, int> || std::is_same_v<V, Vec3>) Tween
    To(Getter getter, Setter setter, std::type_identity_t<V> end, float duration) {
    return To(std::function<V()>(std::move(getter)), std::function<void(V)>(std::move(setter)), end,
              duration);
}

// Calls `callback` once after `seconds`, on the unscaled clock unless ignoreTimeScale is false. The
// returned handle can kill it before it fires.
Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = true);

// Kills every tween whose target is this object, where it stands or (complete) on its end value.
void KillAll(const Object& target, bool complete = false);
// True while any tween with this target is alive (waiting, playing or paused).
bool IsTweening(const Object& target);

}  // namespace tween
}  // namespace engine
