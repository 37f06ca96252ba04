#include "platform/particles.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/runtime.h"

namespace engine {

std::vector<ParticleEffect*> ParticleEffect::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject().GetComponentsInChildren<ParticleEffect>(true);
}

void ParticleEffect::Play(bool withChildren) {
    for (ParticleEffect* e : Targets(withChildren)) {
        if (e->paused_) {
            e->paused_ = false;
            e->playing_ = true;
            continue;
        }
        if (e->playing_) continue;
        if (!e->seeded_) {
            e->rng_.InitState(e->randomSeed);
            e->seeded_ = true;
        }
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
        e->playing_ = false;
        e->paused_ = false;
        e->emittingDone_ = true;
        if (clear) e->particles_.clear();
    }
}

void ParticleEffect::Pause(bool withChildren) {
    for (ParticleEffect* e : Targets(withChildren))
        if (e->playing_) e->paused_ = true;
}

void ParticleEffect::Clear(bool withChildren) {
    for (ParticleEffect* e : Targets(withChildren)) e->particles_.clear();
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
    if (math::SqrMagnitude(dir) == 0) dir = forward;
    Particle p;
    p.position = transform().position();
    p.velocity = dir * main.startSpeed;
    p.color = main.startColor;
    p.size = main.startSize;
    p.lifetime = main.startLifetime > 0 ? main.startLifetime : 0.0f;
    particles_.push_back(p);
}

void ParticleEffect::Update() {
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Simulate(dt * main.simulationSpeed);
}

void ParticleEffect::Simulate(float seconds) {
    if (paused_ || seconds <= 0) return;
    // Age what is alive first, so particles born this step start at age 0.
    Vec3 gravity = Runtime::HasCurrent() ? Runtime::Current().physics().gravity : Vec3(0, -9.81f, 0);
    for (auto& p : particles_) {
        p.age += seconds;
        p.velocity += gravity * main.gravityModifier * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_ && !emittingDone_) {
        float remaining = seconds;
        float duration = std::max(0.0f, main.duration);
        while (remaining > 0) {
            float left = std::max(0.0f, duration - time_);
            bool reachesEnd = remaining >= left;
            float step = reachesEnd ? left : remaining;
            float to = reachesEnd ? duration : time_ + step;
            if (emission.enabled) {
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

void ParticleEffect::Finish() {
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
