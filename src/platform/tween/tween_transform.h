// Tweens on transforms: moves, rotations, scale, the punch and the jump. Each starts from the value the
// transform has when the tween starts (after its delay), targets the transform (KillAll(transform) stops
// it) and stops silently when the transform's object is destroyed.
#pragma once

#include "platform/math.h"
#include "platform/tween/tween.h"

namespace engine {

class Transform;

namespace tween {

// World position.
Tween Move(Transform& transform, Vec3 end, float duration);
Tween LocalMove(Transform& transform, Vec3 end, float duration);
// World y only; x and z stay free for other tweens.
Tween MoveY(Transform& transform, float endY, float duration);
// World rotation to a target orientation, the shortest way round.
Tween Rotate(Transform& transform, Vec3 eulerEnd, float duration);
Tween Rotate(Transform& transform, Quat end, float duration);
// Turns to face a world point (world up); the facing is computed when the tween starts.
Tween LookAt(Transform& transform, Vec3 worldPoint, float duration);
// Local scale.
Tween Scale(Transform& transform, Vec3 end, float duration);
Tween Scale(Transform& transform, float end, float duration);
// Oscillates the local scale around its start value and ends exactly on it. vibrato: oscillations per
// second (at least one in all); elasticity 0..1: how far each swing goes back past the start (0 = never
// below it).
Tween PunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
// x and z move straight to the target over the whole duration while y rises by jumpPower and falls back
// once per jump, over a line from the start height to the target height; lands exactly on the target.
Tween Jump(Transform& transform, Vec3 end, float jumpPower, int numJumps, float duration);

}  // namespace tween
}  // namespace engine
