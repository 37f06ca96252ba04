// Particle effect helpers over the emission module.
#pragma once

#include "platform/particles.h"

namespace CorvaneExtensionMethods {

struct ParticleSystemExt {
    static void EnableEmission(engine::ParticleSystem& particleSystem, bool enabled) {
        particleSystem.emission.enabled = enabled;
    }
    // Particles per second emitted over time (the rate is a single constant here).
    static float GetEmissionRate(const engine::ParticleSystem& particleSystem) {
        return particleSystem.emission.rateOverTime;
    }
    static void SetEmissionRate(engine::ParticleSystem& particleSystem, float emissionRate) {
        particleSystem.emission.rateOverTime = emissionRate;
    }
};

}  // namespace CorvaneExtensionMethods
