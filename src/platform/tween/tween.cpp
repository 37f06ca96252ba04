/*
 * Turns calls on a small copyable handle into changes to a record held by the current runtime's
 * tween manager. Most options look the record up, write a field for the update loop to read later
 * and return the handle, so a chain carries on harmlessly once the tween is gone. From, Kill and
 * Restart touch the target or run callbacks, so they go to the manager, which does its own lookup.
 * Delay, relative and From settings depend on the tween not having started.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <limits>

#include "platform/log.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/tween/tween_manager.h"

namespace engine {

// Handles carry their manager's serial, so a handle from a runtime that is gone never reaches into the
// records of the one that is current now.
TweenManager* Tween::Manager() const {
    // Generation 0 marks the empty handle; Retire skips 0 when the counter wraps, so a recycled
    // slot never matches it.
    if (generation_ == 0 || !Runtime::HasCurrent()) return nullptr;
    TweenManager& m = Runtime::Current().tweens();
    return m.serial_ == manager_ ? &m : nullptr;
}

TweenRecord* Tween::Live(TweenManager** manager) const {
    TweenManager* m = Manager();
    if (manager) *manager = m;
    return m ? m->Find(*this) : nullptr;
}

Tween Tween::SetEase(Ease ease) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    // Overshoot and period keep their earlier values: SetEase(OutBack, 3) followed by
    // SetEase(InBack) still overshoots by 3.
    r->ease = ease == Ease::Unset ? DefaultEase() : ease;
    return *this;
}

Tween Tween::SetEase(Ease ease, float overshootOrAmplitude) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    r->ease = ease == Ease::Unset ? DefaultEase() : ease;
    r->overshoot = overshootOrAmplitude;
    return *this;
}

Tween Tween::SetEase(Ease ease, float amplitude, float period) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    r->ease = ease == Ease::Unset ? DefaultEase() : ease;
    r->overshoot = amplitude;
    r->period = period;
    return *this;
}

Tween Tween::SetEase(const AnimationCurve& curve) const {
    TweenManager* m = nullptr;
    TweenRecord* r = Live(&m);
    if (!r) return *this;
    r->ease = Ease::Custom;
    // MutableExtras moves to a fresh copy while a callback runs, so the write cannot destroy a
    // function that is executing. An empty curve plays as linear.
    m->MutableExtras(index_).curve = curve;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    // Restart leaves `started` set, so a restarted tween still refuses a new delay.
    if (r->started) {
        Log::Warning("Tween.SetDelay is ignored: the tween has already started.");
        return *this;
    }
    // The comparison also turns NaN into 0. `delay` is kept for Restart, while `delayLeft` is what
    // Update counts down.
    r->delay = seconds > 0.0f ? seconds : 0.0f;
    r->delayLeft = r->delay;
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    // Any negative count becomes -1, the endless marker: -5 gives -1, 0 gives 1, 3 stays 3.
    r->loops = count < 0 ? -1 : std::max(1, count);
    r->loopType = type;
    return *this;
}

Tween Tween::From() const {
    if (TweenManager* m = Manager()) m->HandleFrom(*this, nullptr, false);
    return *this;
}

Tween Tween::From(float value) const {
    TweenValue v = TweenValue::Of(value);
    // The flag marks a single number: a vector tween spreads it over x, y and z, and Rotate
    // rejects it with a warning.
    if (TweenManager* m = Manager()) m->HandleFrom(*this, &v, true);
    return *this;
}

Tween Tween::From(Vec3 value) const {
    TweenValue v = TweenValue::Of(value);
    if (TweenManager* m = Manager()) m->HandleFrom(*this, &v, false);
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    // From() has already resolved the offset and swapped the ends. With start 2 and offset 3 it
    // leaves 5 to 2; setting the flag again would make the end 7 at the start.
    if (r->started || r->fromSet) {
        if (relative) Log::Warning("Tween.SetRelative is ignored: set it before From and before the start.");
        return *this;
    }
    r->relative = relative;
    return *this;
}

Tween Tween::SetUpdate(bool ignoreTimeScale) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    r->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween Tween::SetIgnorePause(bool ignorePause) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    r->ignorePause = ignorePause;
    return *this;
}

Tween Tween::SetTarget(const Object& target) const {
    TweenRecord* r = Live();
    if (!r) return *this;
    // Only the lookup target changes; the driven object stays, and the tween stops if either is
    // destroyed.
    r->target = target.id();
    return *this;
}

Tween Tween::OnStart(Callback callback) const {
    TweenManager* m = nullptr;
    TweenRecord* r = Live(&m);
    if (!r) return *this;
    m->MutableExtras(index_).onStart = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(Callback callback) const {
    TweenManager* m = nullptr;
    TweenRecord* r = Live(&m);
    if (!r) return *this;
    m->MutableExtras(index_).onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(Callback callback) const {
    TweenManager* m = nullptr;
    TweenRecord* r = Live(&m);
    if (!r) return *this;
    m->MutableExtras(index_).onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(Callback callback) const {
    TweenManager* m = nullptr;
    TweenRecord* r = Live(&m);
    if (!r) return *this;
    m->MutableExtras(index_).onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (TweenManager* m = Manager()) m->HandleKill(*this, complete);
}

void Tween::Complete() const { Kill(true); }

void Tween::Pause() const {
    // Update skips a paused record before counting its delay, so the delay freezes too.
    if (TweenRecord* r = Live()) r->paused = true;
}

void Tween::Play() const {
    if (TweenRecord* r = Live()) r->paused = false;
}

void Tween::Restart(bool includeDelay) const {
    if (TweenManager* m = Manager()) m->HandleRestart(*this, includeDelay);
}

bool Tween::IsActive() const {
    TweenManager* m = Manager();
    const TweenRecord* r = m ? m->Find(*this) : nullptr;
    // A record outlives its destroyed target until the next update retires it, hence the extra
    // check.
    return r && m->TargetsAlive(*r);
}

bool Tween::IsPlaying() const {
    TweenManager* m = Manager();
    const TweenRecord* r = m ? m->Find(*this) : nullptr;
    return r && !r->paused && m->TargetsAlive(*r);
}

float Tween::Elapsed(bool includeLoops) const {
    const TweenRecord* r = Live();
    if (!r || !r->started) return 0.0f;
    if (!includeLoops) return r->position;
    // With 2-second legs, leg 3 (counted from 0) at position 0.5 gives 6.5.
    return static_cast<float>(static_cast<double>(r->leg) * r->duration + r->position);
}

float Tween::Duration(bool includeLoops) const {
    const TweenRecord* r = Live();
    if (!r) return 0.0f;
    if (!includeLoops) return r->duration;
    // A zero-length tween finishes on its first advance even with endless loops, so its total is
    // 0.
    if (r->loops < 0) return r->duration > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
    return r->duration * static_cast<float>(r->loops);
}

}  // namespace engine
