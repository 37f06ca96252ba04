/*
 * Runs the emission clock of an effect and the ageing of its particles, and puts off moving them
 * until someone reads them. Update scales the frame time and passes it to Simulate, which first
 * ages the living, then spawns along the timeline, and finally checks whether the effect is over.
 * The particle, group and step lists must change together: groups are consecutive runs of the
 * particle list, and each one remembers the number of the first step still to be replayed on it.
 * Step numbers only grow, even when the list of steps is emptied.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "platform/runtime.h"

namespace engine {

std::vector<ParticleEffect*> ParticleEffect::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject().GetComponentsInChildren<ParticleEffect>(true);
}

void ParticleEffect::Play(bool withChildren) {
    for (ParticleEffect* e : Targets(withChildren)) {
        // Resuming touches only the flags, so the clock, the carry and the next burst go on from
        // where they were.
        if (e->paused_) {
            e->paused_ = false;
            e->playing_ = true;
            continue;
        }
        if (e->playing_) continue;
        // Seeded once in the effect's life: playing again after a stop continues the random
        // sequence instead of repeating it.
        if (!e->seeded_) {
            e->rng_.InitState(e->randomSeed);
            e->seeded_ = true;
        }
        // nextBurst_ only walks forward, so the bursts must be in time order; the stable sort
        // keeps equal times in their given order.
        std::stable_sort(e->emission.bursts.begin(), e->emission.bursts.end(),
                         [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
        e->playing_ = true;
        e->emittingDone_ = false;
        e->time_ = 0;
        e->emitCarry_ = 0;
        e->nextBurst_ = 0;
    }
}

void ParticleEffect::Stop(bool withChildren, ParticleStopBehavior behavior) {
    bool clear = behavior == ParticleStopBehavior::StopEmittingAndClear;
    for (ParticleEffect* e : Targets(withChildren)) {
        // Simulate calls Finish only while playing_ is set, so an effect stopped here never runs
        // its stop action. Live particles still age, which is why paused_ has to be cleared as
        // well.
        e->playing_ = false;
        e->paused_ = false;
        e->emittingDone_ = true;
        if (clear) e->DropAll();
    }
}

void ParticleEffect::Pause(bool withChildren) {
    for (ParticleEffect* e : Targets(withChildren))
        if (e->playing_) e->paused_ = true;
}

void ParticleEffect::Clear(bool withChildren) {
    for (ParticleEffect* e : Targets(withChildren)) e->DropAll();
}

void ParticleEffect::DropAll() {
    particles_.clear();
    groups_.clear();
    // The dropped steps still count as numbered, so later groups get numbers that continue the
    // sequence.
    firstStep_ += steps_.size();
    steps_.clear();
}

void ParticleEffect::OnEnable() {
    if (main.playOnAwake) Play(false);
}

void ParticleEffect::Emit(int count) {
    if (!seeded_) {
        rng_.InitState(randomSeed);
        seeded_ = true;
    }
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEffect::Spawn() {
    if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
    Vec3 forward = transform().forward();
    Vec3 dir = math::Normalized(forward * (1.0f - spread) + rng_.InsideUnitSphere() * spread);
    // The random part can cancel the forward part exactly; the particle then goes straight ahead
    // rather than standing still.
    if (math::SqrMagnitude(dir) == 0) dir = forward;
    Particle p;
    p.position = transform().position();
    p.velocity = dir * main.startSpeed;
    p.color = main.startColor;
    p.size = main.startSize;
    p.lifetime = main.startLifetime > 0 ? main.startLifetime : 0.0f;
    particles_.push_back(p);
    // Born after the last step: the group of this step's births, which have aged nothing yet.
    const uint64_t now = firstStep_ + steps_.size();
    // Both checks are needed: Settle stamps old groups with the current number too, and only their
    // non-zero age tells them from this step's births.
    if (groups_.empty() || groups_.back().settled != now || groups_.back().age != 0.0f)
        groups_.push_back({0, 0.0f, p.lifetime, now});
    Group& g = groups_.back();
    ++g.count;
    g.soonest = std::min(g.soonest, p.lifetime);
}

void ParticleEffect::Update() {
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Simulate(dt * main.simulationSpeed);
}

void ParticleEffect::Simulate(float seconds) {
    if (paused_ || seconds <= 0) return;
    // Age what is alive first, so particles born this step start at age 0.
    if (!groups_.empty()) {
        Vec3 gravity = Runtime::HasCurrent() ? Runtime::Current().physics().gravity : Vec3(0, -9.81f, 0);
        Age(seconds, gravity * main.gravityModifier * seconds);
    }

    if (playing_ && !emittingDone_) {
        float remaining = seconds;
        float duration = std::max(0.0f, main.duration);
        while (remaining > 0) {
            // Splits the step at the end of the cycle. With duration 5, time 4.5 and a step of 1,
            // the first pass emits for 0.5 up to time 5; a looping effect then spends the other
            // 0.5 in the next cycle.
            float left = std::max(0.0f, duration - time_);
            bool reachesEnd = remaining >= left;
            float step = reachesEnd ? left : remaining;
            // Taking duration itself, not the sum, keeps rounding from missing a burst set exactly
            // at the end.
            float to = reachesEnd ? duration : time_ + step;
            if (emission.enabled) {
                // The fraction is carried over: at rate 10 and steps of 0.016 each adds 0.16, so
                // the seventh reaches 1.12, spawns one particle and keeps 0.12.
                emitCarry_ += emission.rateOverTime * step;
                int n = static_cast<int>(emitCarry_);
                emitCarry_ -= static_cast<float>(n);
                for (int i = 0; i < n; ++i) Spawn();
                for (; nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= to;
                     ++nextBurst_)
                    for (int i = 0; i < emission.bursts[nextBurst_].count; ++i) Spawn();
            }
            time_ = to;
            remaining -= step;
            if (!reachesEnd) break;
            // A duration of zero uses up no time, so looping on it would never leave the while
            // loop.
            if (!main.loop || duration <= 0) {
                emittingDone_ = true;
                break;
            }
            time_ = 0;
            nextBurst_ = 0;
        }
    }

    if (playing_ && emittingDone_ && particles_.empty()) Finish();
}

void ParticleEffect::Age(float seconds, Vec3 pull) {
    steps_.push_back({seconds, pull});
    // A particle's age is the sum of the steps since its birth, the same for all of its group.
    bool due = false;
    for (Group& g : groups_) {
        g.age += seconds;
        // The particles are scanned only when some group has reached its shortest lifetime.
        due = due || g.age >= g.soonest;
    }
    if (due) {
        // Compacts in place: from reads, to writes, and the order is kept so that the groups still
        // line up with their runs. With groups of 3 and 2, if the first dies, the second moves to
        // indices 0 and 1 and becomes the first group.
        size_t from = 0, to = 0, kept = 0;
        for (Group& g : groups_) {
            size_t live = 0;
            float soonest = INFINITY;
            for (size_t end = from + g.count; from < end; ++from) {
                if (g.age >= particles_[from].lifetime) continue;
                soonest = std::min(soonest, particles_[from].lifetime);
                if (to != from) particles_[to] = particles_[from];
                ++to;
                ++live;
            }
            g.count = live;
            g.soonest = soonest;
            if (live > 0) groups_[kept++] = g;
        }
        particles_.resize(to);
        groups_.resize(kept);
    }
    const uint64_t now = firstStep_ + steps_.size();
    // With nobody left to replay them on, the pending steps can go without being applied.
    if (groups_.empty()) {
        firstStep_ = now;
        steps_.clear();
    } else if (steps_.size() >= 256) {
        Settle();  // a long-lived effect nobody draws: keeps the notes short
    } else if (uint64_t oldest = groups_.front().settled; oldest - firstStep_ >= 64) {
        // Steps every live particle has taken: the first group is the oldest.
        steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(oldest - firstStep_));
        firstStep_ = oldest;
    }
}

// Const because reading particles() triggers it; the members it changes are mutable. Afterwards
// every group is up to date and no step is pending.
void ParticleEffect::Settle() const {
    const uint64_t now = firstStep_ + steps_.size();
    size_t from = 0;
    for (Group& g : groups_) {
        const size_t end = from + g.count;
        // A group skips the steps before its birth: with firstStep_ at 100 and settled at 103, it
        // starts at steps_[3].
        for (uint64_t s = g.settled; s < now; ++s) {
            const Step& step = steps_[s - firstStep_];
            for (size_t i = from; i < end; ++i) {
                Particle& p = particles_[i];
                p.age += step.seconds;
                // Velocity changes before position, so a step's pull already acts on that step's
                // movement; swapping the lines would change every path.
                p.velocity += step.pull;
                p.position += p.velocity * step.seconds;
            }
        }
        g.settled = now;
        from = end;
    }
    firstStep_ = now;
    steps_.clear();
}

void ParticleEffect::Finish() {
    // Cleared first, so later steps do not run the stop action again.
    playing_ = false;
    switch (main.stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(&gameObject());
            break;
    }
}

}  // namespace engine
