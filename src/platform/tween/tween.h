// Tween: a weak handle to one running tween or delayed call, with the chainable options.
// The handle is an id with a generation: once the tween finishes or is killed, every copy of the handle
// reports not active and every call on it does nothing, even after its slot is reused.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/math.h"
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"

namespace engine {

class Object;
class TweenManager;
struct TweenRecord;

// Restart: every leg runs from the start to the end. Yoyo: every other leg runs backwards in reversed
// time, so the second leg retraces the first exactly.
enum class LoopType { Restart, Yoyo };

class Tween {
  public:
    using Callback = std::function<void()>;

    // A handle to nothing: not active, every option a no-op.
    Tween() = default;

    // --- Options (chainable, each returns the same handle). Setting them on a dead handle does nothing.

    // Easing of the normalised time; Unset means the default (OutQuad).
    Tween SetEase(Ease ease) const;
    // Back eases: the overshoot; Elastic eases: the amplitude.
    Tween SetEase(Ease ease, float overshootOrAmplitude) const;
    // Elastic eases: amplitude and period (0 picks the usual period).
    Tween SetEase(Ease ease, float amplitude, float period) const;
    // Progress follows a key-framed curve over normalised time 0..1.
    Tween SetEase(const AnimationCurve& curve) const;
    // Seconds before the tween starts; start values are read when it does. Only before it started.
    Tween SetDelay(float seconds) const;
    // Plays `count` legs (-1 = for ever; 0 counts as 1).
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Runs from the end value back to the value the target has now; the target jumps to the end value at
    // once. Call it after SetRelative when both are used.
    Tween From() const;
    // Starts from the given value (the target is set to it at once) instead of the current one. A float
    // serves the one-number tweens (move y, fade, fill amount, float and int values); a Vec3 the vector
    // tweens (moves, scale, Vec3 values) and Rotate (Euler angles).
    Tween From(float value) const;
    Tween From(Vec3 value) const;
    // The end is read as an offset from the start value.
    Tween SetRelative(bool relative = true) const;
    // true: advance on the unscaled clock, unaffected by the time scale.
    Tween SetUpdate(bool ignoreTimeScale) const;
    // true: keeps moving while the game is paused (Time::paused), on real time; for the interface that
    // a pause shows.
    Tween SetIgnorePause(bool ignorePause = true) const;
    // The object KillAll / IsTweening know this tween by (a transform tween starts with its transform,
    // an image tween with its image). The tween also stops silently when this object is destroyed.
    Tween SetTarget(const Object& target) const;

    // Called once when the tween starts (after its delay).
    Tween OnStart(Callback callback) const;
    // Called after every update that changed the value.
    Tween OnUpdate(Callback callback) const;
    // Called once when the last leg ends or Complete() is called; the handle is already inactive then.
    Tween OnComplete(Callback callback) const;
    // Called once when the tween goes away by completion or kill (after OnComplete). Not called when the
    // target was destroyed: that tween stops silently.
    Tween OnKill(Callback callback) const;

    // --- Control.

    // Stops where it stands; complete = true jumps to the end value and calls OnComplete first.
    void Kill(bool complete = false) const;
    // Jumps to the end value of the last leg, calls OnComplete and goes away.
    void Complete() const;
    void Pause() const;
    void Play() const;
    // Puts the target back on the start value and plays again from the first leg. Nothing on a dead
    // handle.
    void Restart(bool includeDelay = true) const;

    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds played since the start (after the delay), over every leg when includeLoops.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one leg, or of every leg when includeLoops (infinite for endless loops).
    float Duration(bool includeLoops = true) const;

    // Like a Ref: true while the tween is alive.
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween&, const Tween&) = default;

  private:
    friend class TweenManager;
    Tween(uint32_t manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}
    TweenManager* Manager() const;
    TweenRecord* Live(TweenManager** manager = nullptr) const;

    uint32_t manager_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0: none
};

}  // namespace engine
