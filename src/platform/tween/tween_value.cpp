/*
 * Builds the records of tweens that write no transform: the functions to call go into the record's
 * extras, and the manager gets no driven object. Getters, setters and callbacks are only stored
 * here, not called.
 */
#include "platform/tween/tween_value.h"

#include "platform/runtime.h"
#include "platform/tween/tween_manager.h"

namespace engine::tween {

namespace {
// Looked up on each call, so a tween joins the runtime current at that moment.
TweenManager& Manager() { return Runtime::Current().tweens(); }
}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    TweenRecord r;
    r.kind = TweenKind::Float;
    r.end = TweenValue::Of(end);
    r.duration = duration;
    r.Extras().getFloat = std::move(getter);
    r.Extras().setFloat = std::move(setter);
    return Manager().Add(std::move(r), nullptr);
}

Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
    TweenRecord r;
    r.kind = TweenKind::Int;
    r.duration = duration;
    r.Extras().getInt = std::move(getter);
    r.Extras().setInt = std::move(setter);
    // The end goes into the 64-bit field and `end` stays zero: a float would turn 16777217 into
    // 16777216.
    r.Extras().intEnd = end;
    return Manager().Add(std::move(r), nullptr);
}

Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
    TweenRecord r;
    r.kind = TweenKind::Vector;
    r.end = TweenValue::Of(end);
    r.duration = duration;
    r.Extras().getVector = std::move(getter);
    r.Extras().setVector = std::move(setter);
    return Manager().Add(std::move(r), nullptr);
}

Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    TweenRecord r;
    r.kind = TweenKind::Delay;
    // The wait is the tween's duration, not its delay, so the callback runs as the completion of a
    // tween that drives nothing.
    r.duration = seconds;
    r.ignoreTimeScale = ignoreTimeScale;
    r.Extras().onComplete = std::move(callback);
    return Manager().Add(std::move(r), nullptr);
}

void KillAll(const Object& target, bool complete) { Manager().KillAll(target, complete); }
bool IsTweening(const Object& target) { return Manager().IsTweening(target); }

}  // namespace engine::tween
