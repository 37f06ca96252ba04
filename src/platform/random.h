// Seedable pseudo-random numbers that repeat exactly on every platform for a given seed: our own
// generator (xoshiro128**) and our own mapping to ranges, never the standard library's distributions,
// which differ between implementations.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace engine {

// A generator object. Main thread only, like the rest of the game.
class Rng {
  public:
    struct State {
        uint32_t s[4];
        friend bool operator==(const State&, const State&) = default;
    };

    // A fresh generator: seeded from the process's seed sequence, so two fresh generators differ, and
    // after Random::InitState(seed) the fresh generators made from then on repeat too.
    Rng();
    explicit Rng(uint32_t seed);

    void InitState(uint32_t seed);

    // An integer of [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float of [minInclusive, maxInclusive], both ends possible; the bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // A float of [0, 1], both ends possible.
    float Value();
    // A point of the solid unit ball (length <= 1), uniformly spread.
    Vec3 InsideUnitSphere();
    // The next raw 32 bits.
    uint32_t NextUInt();

    State GetState() const { return state_; }
    // The all-zero state is a dead end for the generator and is replaced by the state of seed 0.
    void SetState(const State& state);

  private:
    State state_;
};

// The game's global generator, one process-wide Rng with the same operations.
class Random {
  public:
    // Seeds the global generator and restarts the seed sequence of fresh Rng objects.
    static void InitState(uint32_t seed);
    // Back to the state the process starts with (seed 0, and the seed sequence from its start).
    static void Reset();
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static Vec3 InsideUnitSphere();
    static Rng::State GetState();
    static void SetState(const Rng::State& state);
};

}  // namespace engine
