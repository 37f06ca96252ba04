// The tween update loop and everything that reads or writes a tween's target: start values, end
// resolution, legs and loops, the value at a given progress, completion and kill.
//
// Callbacks and value setters are user code that may create, kill or restart any tween, including the
// one running. So: a record is re-read by index after every call out; a killed record turns dead at once
// but its slot (and the functions it owns) is recycled only when no call out is running and the update
// loop is done; and callbacks set while a call out runs go into a fresh copy of the record's extras, never
// over the function that is executing.
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/trig.h"

namespace engine {

namespace {

uint32_t g_nextSerial = 1;

// Written so that p = 0 gives a and p = 1 gives b exactly.
float Mix(float a, float b, float p) { return a * (1.0f - p) + b * p; }
Vec3 Mix(Vec3 a, Vec3 b, float p) { return a * (1.0f - p) + b * p; }

Transform* AsTransform(Object* o) { return static_cast<Transform*>(o); }

// The punch's offset as a fraction of the punch vector: a sine of `cycles` oscillations under a linearly
// falling envelope, the swings back past the start scaled by the elasticity. Zero at both ends.
float PunchWave(float p, float cycles, float elasticity) {
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    float s = trig::Sin(2.0f * math::kPi * cycles * p);
    if (s < 0.0f) s *= elasticity;
    return s * (1.0f - p);
}

// Height of the jump arcs as a fraction of the jump power: one parabola per jump, zero at every landing.
float JumpArc(float p, float jumps) {
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    float q = p * jumps;
    q -= std::floor(q);
    return 4.0f * q * (1.0f - q);
}

bool IsVectorKind(TweenKind k) {
    return k == TweenKind::Move || k == TweenKind::LocalMove || k == TweenKind::Scale ||
           k == TweenKind::Vector;
}
bool IsScalarKind(TweenKind k) {
    return k == TweenKind::MoveY || k == TweenKind::Float || k == TweenKind::Int;
}

}  // namespace

class TweenManager::CallbackScope {
  public:
    explicit CallbackScope(TweenManager& m) : m_(m) { ++m_.callbackDepth_; }
    ~CallbackScope() { --m_.callbackDepth_; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

  private:
    TweenManager& m_;
};

TweenManager::TweenManager() : serial_(g_nextSerial++) {}
TweenManager::~TweenManager() = default;

// ---- Storage ----

Tween TweenManager::Add(TweenRecord record, const Object* driven, const Object* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    uint32_t generation = records_[index].generation;
    record.generation = generation;
    record.state = TweenRecord::State::Live;
    record.bornUpdate = updateNumber_;
    record.driven = driven ? driven->id() : ObjectRegistry::Id{};
    record.target = target ? target->id() : record.driven;
    if (!(record.duration > 0.0f)) record.duration = 0.0f;  // negative or NaN
    records_[index] = std::move(record);
    order_.push_back(index);
    ++active_;
    return Tween(serial_, index, generation);
}

TweenRecord* TweenManager::Find(const Tween& h) {
    if (h.index_ >= records_.size()) return nullptr;
    TweenRecord& r = records_[h.index_];
    return r.generation == h.generation_ && r.state == TweenRecord::State::Live ? &r : nullptr;
}

const TweenRecord* TweenManager::Find(const Tween& h) const {
    return const_cast<TweenManager*>(this)->Find(h);
}

bool TweenManager::Alive(uint32_t index, uint32_t generation) const {
    const TweenRecord& r = records_[index];
    return r.generation == generation && r.state == TweenRecord::State::Live;
}

bool TweenManager::TargetsAlive(const TweenRecord& r) const {
    if (r.driven.index != 0 && !ObjectRegistry::Alive(r.driven)) return false;
    if (r.target.index != 0 && !(r.target == r.driven) && !ObjectRegistry::Alive(r.target)) return false;
    return true;
}

TweenExtras& TweenManager::MutableExtras(uint32_t index) {
    TweenRecord& r = records_[index];
    if (r.extras && callbackDepth_ > 0) {
        // A function of this record may be executing right now: keep it where it is until the flush.
        auto fresh = std::make_unique<TweenExtras>(*r.extras);
        retiredExtras_.push_back(std::move(r.extras));
        r.extras = std::move(fresh);
    }
    return r.Extras();
}

void TweenManager::Retire(uint32_t index) {
    TweenRecord& r = records_[index];
    r.state = TweenRecord::State::Dead;
    if (++r.generation == 0) r.generation = 1;
    --active_;
    pendingFree_.push_back(index);
}

void TweenManager::MaybeFlush() {
    if (!updating_ && callbackDepth_ == 0) FlushFrees();
}

void TweenManager::FlushFrees() {
    if (flushing_) return;
    flushing_ = true;
    // Destroying functions may run destructors of their captures, which may kill or make tweens: the
    // records are made consistent first, the functions destroyed afterwards, and the loop picks up any
    // kill that happened meanwhile.
    while (!pendingFree_.empty() || !retiredExtras_.empty()) {
        // Drop retired records from the creation order before their slots can be reused.
        if (!pendingFree_.empty())
            std::erase_if(order_, [&](uint32_t i) { return records_[i].state != TweenRecord::State::Live; });
        std::vector<std::unique_ptr<TweenExtras>> garbage = std::move(retiredExtras_);
        retiredExtras_.clear();
        std::vector<uint32_t> batch = std::move(pendingFree_);
        pendingFree_.clear();
        for (uint32_t index : batch) {
            TweenRecord& r = records_[index];
            if (r.extras) garbage.push_back(std::move(r.extras));
            uint32_t generation = r.generation;
            r = TweenRecord{};
            r.generation = generation;
            free_.push_back(index);
        }
        garbage.clear();
    }
    flushing_ = false;
}

void TweenManager::Invoke(uint32_t index, Tween::Callback TweenExtras::*which) {
    TweenExtras* ex = records_[index].extras.get();
    if (!ex || !(ex->*which)) return;
    CallbackScope scope(*this);
    (ex->*which)();
}

// ---- Values ----

bool TweenManager::ReadCurrent(uint32_t index, TweenValue& out, int64_t& outInt) {
    TweenRecord& r = records_[index];
    uint32_t generation = r.generation;
    Object* o = r.driven.index != 0 ? ObjectRegistry::Resolve(r.driven) : nullptr;
    if (r.driven.index != 0 && !o) return false;  // getters of driven tweens may touch the object
    TweenExtras* ex = r.extras.get();
    switch (r.kind) {
        case TweenKind::Delay:
            break;
        case TweenKind::Move:
        case TweenKind::Jump:
            if (o) out = TweenValue::Of(AsTransform(o)->position());
            break;
        case TweenKind::LocalMove:
            if (o) out = TweenValue::Of(AsTransform(o)->localPosition());
            break;
        case TweenKind::MoveY:
            if (o) out = TweenValue::Of(AsTransform(o)->position().y);
            break;
        case TweenKind::Rotate:
        case TweenKind::LookAt:
            if (o) out = TweenValue::Of(AsTransform(o)->rotation());
            break;
        case TweenKind::Scale:
        case TweenKind::PunchScale:
            if (o) out = TweenValue::Of(AsTransform(o)->localScale());
            break;
        case TweenKind::Float:
            if (ex && ex->getFloat) {
                CallbackScope scope(*this);
                out = TweenValue::Of(ex->getFloat());
            }
            break;
        case TweenKind::Int:
            if (ex && ex->getInt) {
                CallbackScope scope(*this);
                outInt = ex->getInt();
            }
            break;
        case TweenKind::Vector:
            if (ex && ex->getVector) {
                CallbackScope scope(*this);
                out = TweenValue::Of(ex->getVector());
            }
            break;
    }
    return Alive(index, generation);
}

void TweenManager::ResolveEnd(TweenRecord& r) {
    if (r.kind == TweenKind::LookAt) {
        Object* o = ObjectRegistry::Resolve(r.driven);
        Vec3 dir = o ? r.param.vec() - AsTransform(o)->position() : Vec3(0.0f);
        // Looking at the point it stands on keeps the rotation it has.
        r.end = math::SqrMagnitude(dir) < 1e-12f ? r.start : TweenValue::Of(math::LookRotation(dir));
        return;
    }
    if (!r.relative) return;
    r.relative = false;
    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Scale:
        case TweenKind::Vector:
        case TweenKind::Jump:
            r.end = TweenValue::Of(r.start.vec() + r.end.vec());
            break;
        case TweenKind::MoveY:
        case TweenKind::Float:
            r.end.x += r.start.x;
            break;
        case TweenKind::Int:
            if (r.extras) r.extras->intEnd += r.extras->intStart;
            break;
        case TweenKind::Rotate:
            r.end = TweenValue::Of(glm::normalize(r.end.quat() * r.start.quat()));
            break;
        default:
            break;
    }
}

void TweenManager::ApplyAt(uint32_t index, float p) {
    TweenRecord& r = records_[index];
    Object* o = nullptr;
    if (r.driven.index != 0) {
        o = ObjectRegistry::Resolve(r.driven);
        if (!o) return;
    }
    TweenExtras* ex = r.extras.get();
    switch (r.kind) {
        case TweenKind::Delay:
            break;
        case TweenKind::Move:
            AsTransform(o)->setPosition(Mix(r.start.vec(), r.end.vec(), p));
            break;
        case TweenKind::LocalMove:
            AsTransform(o)->setLocalPosition(Mix(r.start.vec(), r.end.vec(), p));
            break;
        case TweenKind::MoveY: {
            // Only y is ours: x and z are read each time so that other tweens may move them meanwhile.
            Vec3 pos = AsTransform(o)->position();
            pos.y = Mix(r.start.x, r.end.x, p);
            AsTransform(o)->setPosition(pos);
            break;
        }
        case TweenKind::Rotate:
        case TweenKind::LookAt: {
            Quat q = p == 0.0f   ? r.start.quat()
                     : p == 1.0f ? r.end.quat()
                                 : math::SlerpUnclamped(r.start.quat(), r.end.quat(), p);
            AsTransform(o)->setRotation(q);
            break;
        }
        case TweenKind::Scale:
            AsTransform(o)->setLocalScale(Mix(r.start.vec(), r.end.vec(), p));
            break;
        case TweenKind::PunchScale: {
            float cycles = std::max(1.0f, r.param.x * r.duration);
            float elasticity = std::clamp(r.param.y, 0.0f, 1.0f);
            AsTransform(o)->setLocalScale(r.start.vec() + r.end.vec() * PunchWave(p, cycles, elasticity));
            break;
        }
        case TweenKind::Jump: {
            Vec3 pos = Mix(r.start.vec(), r.end.vec(), p);
            pos.y += r.param.x * JumpArc(p, std::max(1.0f, r.param.y));
            AsTransform(o)->setPosition(pos);
            break;
        }
        case TweenKind::Float:
            if (ex && ex->setFloat) {
                CallbackScope scope(*this);
                ex->setFloat(Mix(r.start.x, r.end.x, p));
            }
            break;
        case TweenKind::Int:
            if (ex && ex->setInt) {
                int64_t v = p == 0.0f   ? ex->intStart
                            : p == 1.0f ? ex->intEnd
                                        : static_cast<int64_t>(std::nearbyint(
                                              static_cast<double>(ex->intStart) +
                                              static_cast<double>(ex->intEnd - ex->intStart) * p));
                v = std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                CallbackScope scope(*this);
                ex->setInt(static_cast<int>(v));
            }
            break;
        case TweenKind::Vector:
            if (ex && ex->setVector) {
                CallbackScope scope(*this);
                ex->setVector(Mix(r.start.vec(), r.end.vec(), p));
            }
            break;
    }
}

float TweenManager::EasedProgress(const TweenRecord& r) const {
    float t = r.duration > 0.0f ? std::clamp(r.position / r.duration, 0.0f, 1.0f) : 1.0f;
    // Every other Yoyo leg is the forward leg played backwards: the ease mirrored in time.
    if (r.loopType == LoopType::Yoyo && (r.leg & 1u)) t = 1.0f - t;
    if (r.ease == Ease::Custom) return r.extras && !r.extras->curve.empty() ? r.extras->curve.Evaluate(t) : t;
    return Evaluate(r.ease, t, r.overshoot, r.period);
}

float TweenManager::FinalProgress(const TweenRecord& r) const {
    if (r.loops < 0 || r.loopType != LoopType::Yoyo) return 1.0f;
    return ((r.loops - 1) & 1) ? 0.0f : 1.0f;
}

// ---- The loop ----

void TweenManager::Update(float dt, float unscaledDt, bool paused) {
    ++updateNumber_;
    updating_ = true;
    // order_ may grow while we walk it (callbacks make tweens); those wait for the next update anyway.
    for (size_t k = 0; k < order_.size(); ++k) {
        const uint32_t i = order_[k];
        TweenRecord& r = records_[i];
        // Tweens made during this update wait for the next one.
        if (r.state != TweenRecord::State::Live || r.bornUpdate == updateNumber_) continue;
        if (!TargetsAlive(r)) {
            Retire(i);  // its target is gone: stop without a word or a callback
            continue;
        }
        if (r.paused || (paused && !r.ignorePause)) continue;
        float t = paused || r.ignoreTimeScale ? unscaledDt : dt;
        if (r.delayLeft > 0.0f) {
            r.delayLeft -= t;
            if (r.delayLeft > 0.0f) continue;
            t = -r.delayLeft;  // the part of this frame after the delay counts
            r.delayLeft = 0.0f;
        }
        if (!r.started) {
            if (!StartTween(i) || records_[i].paused) continue;
        }
        Advance(i, t);
    }
    updating_ = false;
    MaybeFlush();
}

bool TweenManager::StartTween(uint32_t index) {
    uint32_t generation = records_[index].generation;
    records_[index].started = true;
    if (!records_[index].fromSet) {
        TweenValue current;
        int64_t currentInt = 0;
        if (!ReadCurrent(index, current, currentInt)) return false;
        TweenRecord& r = records_[index];
        r.start = current;
        if (r.kind == TweenKind::Int && r.extras) r.extras->intStart = currentInt;
    }
    ResolveEnd(records_[index]);
    Invoke(index, &TweenExtras::onStart);
    return Alive(index, generation);
}

void TweenManager::Advance(uint32_t index, float dt) {
    TweenRecord& r = records_[index];
    r.position += dt;
    bool finished = false;
    if (r.duration <= 0.0f) {
        finished = true;
    } else if (r.position >= r.duration) {
        // Leftover time runs on into the next leg; a long frame may cross several legs.
        double legs = std::floor(static_cast<double>(r.position) / r.duration);
        r.position = static_cast<float>(static_cast<double>(r.position) - legs * r.duration);
        if (!(r.position >= 0.0f && r.position < r.duration)) r.position = 0.0f;
        if (r.loops >= 0 && static_cast<double>(r.leg) + legs >= static_cast<double>(r.loops)) {
            finished = true;
        } else {
            r.leg += static_cast<uint32_t>(std::fmod(legs, 4294967296.0));
        }
    }
    if (finished) {
        Finish(index);
        return;
    }
    uint32_t generation = r.generation;
    ApplyAt(index, EasedProgress(r));
    if (Alive(index, generation)) Invoke(index, &TweenExtras::onUpdate);
}

void TweenManager::Finish(uint32_t index) {
    TweenRecord& r = records_[index];
    if (r.loops > 0) r.leg = static_cast<uint32_t>(r.loops - 1);
    r.position = r.duration;
    float p = FinalProgress(r);
    // Dead before any call out: inside OnComplete the handle already reports inactive and Restart on it
    // does nothing.
    Retire(index);
    ApplyAt(index, p);
    Invoke(index, &TweenExtras::onUpdate);
    Invoke(index, &TweenExtras::onComplete);
    Invoke(index, &TweenExtras::onKill);
}

// ---- Handle operations ----

void TweenManager::HandleKill(const Tween& h, bool complete) {
    TweenRecord* r = Find(h);
    if (!r) return;
    uint32_t index = h.index_;
    if (!TargetsAlive(*r)) {
        Retire(index);
    } else if (!complete) {
        Retire(index);
        Invoke(index, &TweenExtras::onKill);
    } else if (r->started || StartTween(index)) {
        Finish(index);
    }
    MaybeFlush();
}

void TweenManager::HandleRestart(const Tween& h, bool includeDelay) {
    TweenRecord* r = Find(h);
    if (!r || !TargetsAlive(*r)) return;
    r->leg = 0;
    r->position = 0.0f;
    r->paused = false;
    r->delayLeft = includeDelay ? r->delay : 0.0f;
    if (r->started) ApplyAt(h.index_, 0.0f);
    MaybeFlush();
}

void TweenManager::HandleFrom(const Tween& h, const TweenValue* value, bool scalar) {
    TweenRecord* r = Find(h);
    if (!r) return;
    uint32_t index = h.index_;
    if (r->started) {
        Log::Warning("Tween.From is ignored: the tween has already started.");
        return;
    }
    TweenKind kind = r->kind;
    if (!IsVectorKind(kind) && !IsScalarKind(kind) && kind != TweenKind::Rotate) {
        Log::Warning("Tween.From is ignored: this kind of tween has no start value to set.");
        return;
    }
    if (value) {
        TweenValue v = *value;
        if (scalar && IsVectorKind(kind)) {
            v = TweenValue::Of(Vec3(v.x));
        } else if (!scalar && (IsScalarKind(kind) || kind == TweenKind::Rotate)) {
            if (kind != TweenKind::Rotate) {
                Log::Warning("Tween.From is ignored: a vector start value for a one-number tween.");
                return;
            }
            v = TweenValue::Of(math::Euler(v.vec()));
        } else if (scalar && kind == TweenKind::Rotate) {
            Log::Warning("Tween.From is ignored: a rotation starts from Euler angles.");
            return;
        }
        r->start = v;
        if (kind == TweenKind::Int) r->Extras().intStart = static_cast<int64_t>(std::llround(v.x));
    } else {
        // From(): the end becomes the start and the value the target has now becomes the end.
        TweenValue current;
        int64_t currentInt = 0;
        if (!ReadCurrent(index, current, currentInt)) {
            MaybeFlush();
            return;
        }
        r = &records_[index];
        r->start = current;
        if (kind == TweenKind::Int) r->Extras().intStart = currentInt;
        ResolveEnd(*r);
        std::swap(r->start, r->end);
        if (kind == TweenKind::Int) std::swap(r->extras->intStart, r->extras->intEnd);
    }
    r->fromSet = true;
    if (TargetsAlive(*r)) ApplyAt(index, 0.0f);
    MaybeFlush();
}

// ---- Queries by target ----

void TweenManager::KillAll(const Object& target, bool complete) {
    ObjectRegistry::Id id = target.id();
    if (id.index == 0) return;
    std::vector<Tween> doomed;
    for (uint32_t i = 0; i < records_.size(); ++i) {
        const TweenRecord& r = records_[i];
        if (r.state == TweenRecord::State::Live && r.target == id)
            doomed.push_back(Tween(serial_, i, r.generation));
    }
    for (const Tween& h : doomed) HandleKill(h, complete);
}

bool TweenManager::IsTweening(const Object& target) const {
    ObjectRegistry::Id id = target.id();
    if (id.index == 0) return false;
    for (const TweenRecord& r : records_)
        if (r.state == TweenRecord::State::Live && r.target == id && TargetsAlive(r)) return true;
    return false;
}

}  // namespace engine
