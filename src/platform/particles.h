// Particle effects: a small simulated set of billboard particles (confetti, hits, merges) with the
// usual main and emission settings. A front end draws the particles; headless they are simulated the
// same way, from the effect's own seeded generator, so traces repeat.
//
// Only a drawing needs where the particles are, so an effect moves them when they are read: each step
// is noted (its length and its pull of gravity) and replayed on the particles at the next read, in the
// order it was taken, which gives the same values as moving them every step. When a particle dies is
// known without moving it: the particles born in one step age alike, so each such group keeps one age.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/random.h"

namespace engine {

enum class ParticleStopAction { None, Disable, Destroy };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vec3 position{0.0f};  // world space
    Vec3 velocity{0.0f};
    Rgba color = Rgba::White();
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;
};

// Start values of each particle and how the effect runs.
struct ParticleMainModule {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Rgba startColor = Rgba::White();
    float gravityModifier = 0.0f;
    float simulationSpeed = 1.0f;
    // Scaled time by default: a time scale of 0 freezes the effect.
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
};

// Play / Stop / Pause act on the children's effects too unless told otherwise. Without looping the
// effect stops emitting when its duration ends and stops playing once its last particle is gone; then
// its stop action runs.
class ParticleEffect : public Behaviour {
  public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    float spread = 1.0f;  // 0 emits straight along the object's forward axis, 1 in every direction
    uint32_t randomSeed = 1;

    void Play(bool withChildren = true);
    // Stops emitting; live particles fade out on their own unless cleared at once.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now.
    void Emit(int count);
    // Advances the effect by `seconds` of its own time (what Update does each frame).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    bool isEmitting() const { return playing_ && !paused_ && !emittingDone_; }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The live particles, oldest first, moved up to the effect's last step.
    const std::vector<Particle>& particles() const {
        if (!steps_.empty()) Settle();
        return particles_;
    }

    void OnEnable() override;
    void Update() override;

  private:
    std::vector<ParticleEffect*> Targets(bool withChildren);
    void Spawn();
    void Finish();
    // Ages the groups by a step, notes the step for their particles, and drops the particles whose time
    // is up.
    void Age(float seconds, Vec3 pull);
    // Moves every particle through the steps it has not taken yet.
    void Settle() const;
    void DropAll();

    // A step not yet taken by every particle: its length and the velocity gravity adds in it.
    struct Step {
        float seconds;
        Vec3 pull;
    };
    // Particles born in the same step, next to each other in particles_: they share an age, and
    // `settled` is the number of the first step they have not taken yet.
    struct Group {
        size_t count;
        float age;
        float soonest;  // the shortest lifetime among them
        uint64_t settled;
    };

    mutable std::vector<Particle> particles_;
    mutable std::vector<Group> groups_;
    mutable std::vector<Step> steps_;  // steps_[i] is step number firstStep_ + i
    mutable uint64_t firstStep_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool emittingDone_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    Rng rng_{1};
    bool seeded_ = false;
};

using ParticleSystem = ParticleEffect;

}  // namespace engine
