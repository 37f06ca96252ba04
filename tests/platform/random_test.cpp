/*
 * Holds the random generator to fixed answers for known seeds, to the ends of its ranges and to
 * exact replay. Rng is tested on its own objects, Random through its shared global sequence, which
 * InitState restarts. Each draw moves a generator on, so two sequences are compared by making the
 * same draws in the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "platform/random.h"

namespace engine {
namespace {

TEST(Rng, ASeedGivesTheSameNumbersEverywhere) {
    // Fixed answers: a change of generator or of range mapping breaks every recorded headless run.
    Rng rng(42);
    EXPECT_EQ(rng.NextUInt(), 0x69e85a2au);
    EXPECT_EQ(rng.NextUInt(), 0xf843fad0u);
    // A second generator starts over at the first output. 0x69e85a2a is about 0.414 of 2^32 and
    // gives 41; 0xf843fad0 is about 0.970 and gives 96.
    Rng ranged(42);
    std::vector<int> got;
    for (int i = 0; i < 10; ++i) got.push_back(ranged.Range(0, 100));
    EXPECT_EQ(got, (std::vector<int>{41, 96, 0, 53, 65, 59, 68, 52, 83, 68}));
}

TEST(Rng, StateReplaysTheSequence) {
    Rng rng(7);
    rng.Range(0, 10);
    // Saved after one draw, so the replay starts in mid-sequence and not at the seed.
    const Rng::State saved = rng.GetState();
    const float a = rng.Value(), b = rng.Range(-3.0f, 3.0f);
    const Vec3 c = rng.InsideUnitSphere();
    rng.SetState(saved);
    EXPECT_EQ(rng.Value(), a);
    EXPECT_EQ(rng.Range(-3.0f, 3.0f), b);
    EXPECT_EQ(rng.InsideUnitSphere(), c);

    rng.SetState(Rng::State{{0, 0, 0, 0}});  // would return zeros forever
    std::set<uint32_t> values;
    for (int i = 0; i < 8; ++i) values.insert(rng.NextUInt());
    EXPECT_GT(values.size(), 4u);
}

TEST(Rng, IntegerRangeExcludesItsUpperBound) {
    Rng rng(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = rng.Range(65, 91);
        ASSERT_GE(v, 65);
        ASSERT_LT(v, 91);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 26u);  // every letter A..Z turns up
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_EQ(rng.Range(-4, -3), -4);
    for (int i = 0; i < 100; ++i) {
        // The span is 4294967295, more than an int holds, so subtracting the ends as ints would
        // overflow.
        int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Rng, FloatRangesIncludeBothEnds) {
    Rng rng(3);
    for (int i = 0; i < 5000; ++i) {
        float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float r = rng.Range(0.1f, 0.3f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.3f);
        float back = rng.Range(2.0f, -2.0f);
        ASSERT_GE(back, -2.0f);
        ASSERT_LE(back, 2.0f);
    }
    EXPECT_EQ(rng.Range(1.5f, 1.5f), 1.5f);
    // The span of 6e38 is past the largest float, about 3.4e38.
    const float huge = rng.Range(-3.0e38f, 3.0e38f);  // no overflow to infinity
    EXPECT_TRUE(std::isfinite(huge));

    // The mapping reaches the ends themselves, not only values near them. The next output depends on the
    // second state word alone: 0 gives 0, and 0x831c71c7 gives 0xffffffff.
    Rng probe(0);
    probe.SetState(Rng::State{{1, 0x831c71c7u, 0, 0}});
    EXPECT_EQ(probe.Range(-1.0f, 4.0f), 4.0f);
    probe.SetState(Rng::State{{1, 0, 0, 0}});
    EXPECT_EQ(probe.Range(-1.0f, 4.0f), -1.0f);
}

TEST(Rng, PointsInsideTheUnitSphereFillIt) {
    Rng rng(5);
    Vec3 sum(0.0f);
    float longest = 0;
    for (int i = 0; i < 4000; ++i) {
        Vec3 p = rng.InsideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        sum += p;
        longest = std::max(longest, glm::length(p));
    }
    EXPECT_LT(glm::length(sum / 4000.0f), 0.05f);  // centred
    // About 14% of evenly spread points lie beyond 0.95, since 0.95 cubed is about 0.857.
    EXPECT_GT(longest, 0.95f);                     // reaches the surface
}

TEST(Rng, FreshGeneratorsAreIndependentAndRepeatAfterInitState) {
    auto draw = [](Rng& r) {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(r.Range(0, 1000));
        return v;
    };
    Random::InitState(99);
    // What a fresh generator gives depends on its place since InitState: a is the first made and b
    // the second, and the second half makes its own in that order.
    Rng a, b;
    const auto first = draw(a), second = draw(b);
    EXPECT_NE(first, second);
    const float globalAfterFresh = Random::Value();

    Random::InitState(99);
    Rng again;
    EXPECT_EQ(draw(again), first);
    Rng another;
    EXPECT_EQ(draw(another), second);
    // Making fresh generators does not move the global sequence.
    EXPECT_EQ(Random::Value(), globalAfterFresh);
}

TEST(Random, GlobalGeneratorIsSeededAndReplayable) {
    Random::InitState(42);
    Rng same(42);
    // Int, float and vector draws are paired in the same order, so a draw that used a different
    // amount of the sequence would upset the ones after it.
    EXPECT_EQ(Random::Range(0, 100), same.Range(0, 100));
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), same.Range(-1.0f, 1.0f));
    EXPECT_EQ(Random::InsideUnitSphere(), same.InsideUnitSphere());
    const Rng::State saved = Random::GetState();
    const float v = Random::Value();
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), v);
}

}  // namespace
}  // namespace engine
