// Particle effects: a small simulated set of billboard particles (confetti, hits, merges) with the
// usual main and emission settings. A front end draws the particles; headless they are simulated the
// same way, from the effect's own seeded generator, so traces repeat.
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
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void Update() override;

  private:
    std::vector<ParticleEffect*> Targets(bool withChildren);
    void Spawn();
    void Finish();

    std::vector<Particle> particles_;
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
