#include "platform/random.h"

#include <algorithm>

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

Rng::State StateFromSeed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    Rng::State s{{static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
                  static_cast<uint32_t>(b >> 32)}};
    if (s == Rng::State{{0, 0, 0, 0}}) s.s[0] = 1;
    return s;
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// The seed sequence of fresh generators; kept apart from the global generator so that making a fresh
// generator does not shift the global sequence.
constexpr uint64_t kFreshSalt = 0x6a09e667f3bcc909ull;
uint64_t& FreshSeedSequence() {
    static uint64_t sequence = kFreshSalt;
    return sequence;
}

Rng& Global() {
    static Rng global(0);
    return global;
}

}  // namespace

Rng::Rng() : state_(StateFromSeed(SplitMix64(FreshSeedSequence()))) {}

Rng::Rng(uint32_t seed) : state_(StateFromSeed(seed)) {}

void Rng::InitState(uint32_t seed) { state_ = StateFromSeed(seed); }

void Rng::SetState(const State& state) { state_ = state == State{{0, 0, 0, 0}} ? StateFromSeed(0) : state; }

uint32_t Rng::NextUInt() {
    uint32_t* s = state_.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Rng::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-and-reject: exactly uniform, and no modulo bias for spans that do not divide 2^32.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Rng::Value() {
    // 24 bits, the whole float mantissa, over 2^24 - 1 steps so that 0 and 1 are both reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Rng::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    // This form cannot overflow for finite bounds and gives each bound exactly at t = 0 and t = 1.
    const float v = minInclusive * (1.0f - t) + maxInclusive * t;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    return std::clamp(v, lo, hi);
}

Vec3 Rng::InsideUnitSphere() {
    for (;;) {
        Vec3 p(2.0f * Value() - 1.0f, 2.0f * Value() - 1.0f, 2.0f * Value() - 1.0f);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

void Random::InitState(uint32_t seed) {
    Global().InitState(seed);
    FreshSeedSequence() = seed ^ kFreshSalt;
}

void Random::Reset() { InitState(0); }

int Random::Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) {
    return Global().Range(minInclusive, maxInclusive);
}
float Random::Value() { return Global().Value(); }
Vec3 Random::InsideUnitSphere() { return Global().InsideUnitSphere(); }
Rng::State Random::GetState() { return Global().GetState(); }
void Random::SetState(const Rng::State& state) { Global().SetState(state); }

}  // namespace engine
