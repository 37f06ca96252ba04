/*
 * Each function packs its end value and settings into a TweenRecord and hands it to the current
 * runtime's TweenManager, which returns the handle. Nothing is read from or written to the
 * transform here, so a runtime must be current.
 */
#include "platform/tween/tween_transform.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/tween/tween_manager.h"

namespace engine::tween {

namespace {
Tween Make(Transform& transform, TweenKind kind, TweenValue end, float duration, TweenValue param = {}) {
    TweenRecord r;
    r.kind = kind;
    r.end = end;
    r.param = param;
    r.duration = duration;
    return Runtime::Current().tweens().Add(std::move(r), &transform);
}
}  // namespace

Tween Move(Transform& t, Vec3 end, float duration) {
    return Make(t, TweenKind::Move, TweenValue::Of(end), duration);
}
Tween LocalMove(Transform& t, Vec3 end, float duration) {
    return Make(t, TweenKind::LocalMove, TweenValue::Of(end), duration);
}
Tween MoveY(Transform& t, float endY, float duration) {
    // A scalar travels in the value's x slot, even though this one is a height.
    return Make(t, TweenKind::MoveY, TweenValue::Of(endY), duration);
}
Tween Rotate(Transform& t, Vec3 eulerEnd, float duration) {
    // Whole turns are lost in the quaternion, so angles a full turn apart give the same end.
    return Rotate(t, math::Euler(eulerEnd), duration);
}
Tween Rotate(Transform& t, Quat end, float duration) {
    // The end is stored at unit length: (w 2, x 0, y 0, z 0) becomes (1, 0, 0, 0).
    return Make(t, TweenKind::Rotate, TweenValue::Of(glm::normalize(end)), duration);
}
Tween LookAt(Transform& t, Vec3 worldPoint, float duration) {
    return Make(t, TweenKind::LookAt, {}, duration, TweenValue::Of(worldPoint));
}
Tween Scale(Transform& t, Vec3 end, float duration) {
    return Make(t, TweenKind::Scale, TweenValue::Of(end), duration);
}
Tween Scale(Transform& t, float end, float duration) { return Scale(t, Vec3(end), duration); }
Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    // The end slot holds the punch, not a scale to finish on. A vibrato of -3 is stored as 0;
    // elasticity is not clamped.
    return Make(t, TweenKind::PunchScale, TweenValue::Of(punch), duration,
                {static_cast<float>(vibrato > 0 ? vibrato : 0), elasticity, 0, 0});
}
Tween Jump(Transform& t, Vec3 end, float jumpPower, int numJumps, float duration) {
    // A jump count of 0 or less is stored as 1.
    return Make(t, TweenKind::Jump, TweenValue::Of(end), duration,
                {jumpPower, static_cast<float>(numJumps > 0 ? numJumps : 1), 0, 0});
}

}  // namespace engine::tween
