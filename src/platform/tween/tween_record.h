// The stored state of one tween, as the TweenManager keeps it in its dense record array. Engine-internal:
// game code holds Tween handles and builds tweens through the functions of tweens.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine {

// What a tween drives. Transform kinds write the transform named by `driven`; the value kinds call the
// setter held in the extras; Delay drives nothing (a delayed call is a Delay tween whose OnComplete is
// the call).
enum class TweenKind : uint8_t {
    Delay,
    Move,
    LocalMove,
    MoveY,
    Rotate,
    LookAt,
    Scale,
    PunchScale,
    Jump,
    Float,
    Int,
    Vector,
};

// Four floats that hold a scalar (x), a Vec3 (x, y, z) or a Quat (w, x, y, z).
struct TweenValue {
    float x = 0, y = 0, z = 0, w = 0;

    static TweenValue Of(float v) { return {v, 0, 0, 0}; }
    static TweenValue Of(Vec3 v) { return {v.x, v.y, v.z, 0}; }
    static TweenValue Of(Quat q) { return {q.x, q.y, q.z, q.w}; }
    Vec3 vec() const { return {x, y, z}; }
    Quat quat() const { return Quat(w, x, y, z); }
};

// Everything a tween needs only sometimes, kept out of line so that a plain move carries no functions.
struct TweenExtras {
    Tween::Callback onStart, onUpdate, onComplete, onKill;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<int()> getInt;
    std::function<void(int)> setInt;
    std::function<Vec3()> getVector;
    std::function<void(Vec3)> setVector;
    int64_t intStart = 0, intEnd = 0;  // exact, so large counters land on their end value
    AnimationCurve curve;
};

struct TweenRecord {
    enum class State : uint8_t { Free, Live, Dead };

    uint32_t generation = 1;
    uint32_t bornUpdate = 0;  // the manager's update number when the tween was made
    TweenKind kind = TweenKind::Delay;
    State state = State::Free;
    LoopType loopType = LoopType::Restart;
    bool started = false;
    bool paused = false;
    bool ignoreTimeScale = false;
    bool ignorePause = false;
    bool relative = false;
    bool fromSet = false;  // `start` was given (From), not read when the tween starts
    Ease ease = DefaultEase();
    int32_t loops = 1;  // -1: for ever
    uint32_t leg = 0;
    float duration = 0;
    float position = 0;  // seconds into the current leg
    float delay = 0;
    float delayLeft = 0;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    ObjectRegistry::Id driven;  // the transform written, none for value tweens
    ObjectRegistry::Id target;  // identity for KillAll; checked for liveness too
    TweenValue start, end;
    // LookAt: the world point; PunchScale: (vibrato, elasticity); Jump: (power, number of jumps).
    TweenValue param;
    std::unique_ptr<TweenExtras> extras;

    TweenExtras& Extras() {
        if (!extras) extras = std::make_unique<TweenExtras>();
        return *extras;
    }
};

}  // namespace engine
