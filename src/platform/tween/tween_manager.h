// Runs every live tween and delayed call once per frame, after the timed routines. Reached through
// Runtime::Current().tweens(); game code uses the functions of tweens.h and the Tween handle.
//
// Records live in one dense array with a free list; a handle is (slot, generation). A tween made while the
// manager updates waits for the next update; a tween killed or finished turns its handles dead at once,
// and its slot is recycled only after every callback running at the time has returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tween/tween.h"
#include "platform/tween/tween_record.h"

namespace engine {

class Object;

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // dt is scaled game time, unscaledDt real time; each tween picks one. While `paused`, only the
    // tweens that run through a pause move, on real time.
    void Update(float dt, float unscaledDt, bool paused = false);

    // Tweens and delayed calls alive (waiting, playing or paused).
    size_t activeCount() const { return active_; }

    // Kills every tween whose target is this object (compared by identity).
    void KillAll(const Object& target, bool complete = false);
    bool IsTweening(const Object& target) const;

    // Adds a tween built by one of the tween functions. `driven` is the transform it writes (none for
    // value tweens); the target starts as the driven object, or as `target` when that is given.
    Tween Add(TweenRecord record, const Object* driven, const Object* target = nullptr);

  private:
    friend class Tween;
    class CallbackScope;

    TweenRecord* Find(const Tween& handle);
    const TweenRecord* Find(const Tween& handle) const;
    bool Alive(uint32_t index, uint32_t generation) const;
    bool TargetsAlive(const TweenRecord& r) const;
    // The record's extras, safe to change while one of its functions runs.
    TweenExtras& MutableExtras(uint32_t index);

    // Calls out to user code (getters, setters, callbacks) may kill the tween: those that can say
    // whether it is still alive afterwards.
    bool StartTween(uint32_t index);
    bool ReadCurrent(uint32_t index, TweenValue& out, int64_t& outInt);
    void ResolveEnd(TweenRecord& r);
    void Advance(uint32_t index, float dt);
    void Finish(uint32_t index);
    void Retire(uint32_t index);  // dead now, slot recycled at the next flush
    void ApplyAt(uint32_t index, float eased);
    float EasedProgress(const TweenRecord& r) const;
    float FinalProgress(const TweenRecord& r) const;

    void HandleKill(const Tween& handle, bool complete);
    void HandleRestart(const Tween& handle, bool includeDelay);
    void HandleFrom(const Tween& handle, const TweenValue* value, bool scalar);
    void Invoke(uint32_t index, Tween::Callback TweenExtras::*which);
    void MaybeFlush();
    void FlushFrees();

    std::vector<TweenRecord> records_;
    std::vector<uint32_t> free_;
    // Live records in creation order: tweens update in the order they were made, whatever slot they
    // reuse, so a tween made earlier in a frame always moves first.
    std::vector<uint32_t> order_;
    std::vector<uint32_t> pendingFree_;
    std::vector<std::unique_ptr<TweenExtras>> retiredExtras_;
    size_t active_ = 0;
    uint32_t serial_;
    uint32_t updateNumber_ = 0;
    bool updating_ = false;
    int callbackDepth_ = 0;
    bool flushing_ = false;
};

}  // namespace engine
