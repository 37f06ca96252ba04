// Vector, number, layer-mask and colour helpers.
#include <gtest/gtest.h>

#include <set>

#include "ext/color_ext.h"
#include "ext/number_ext.h"
#include "ext/vector3_ext.h"
#include "platform/random.h"

using namespace CorvaneExtensionMethods;
using engine::Rgba;
using engine::Vec3;

namespace {
// Checks the arithmetic of the value helpers against results worked out by hand, within tolerances
// where rounding matters. The helpers get their inputs as arguments, except that the random sign
// also draws from the shared generator, which its test seeds before use.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
}  // namespace

TEST(Vector3ExtTest, DirectionToIsZeroForCoincidentPoints) {
    struct Case {
        Vec3 source, target, expected;
    };
    // The last two rows both have an offset of length 5: (0, 0, 5) becomes (0, 0, 1), and (3, 0,
    // 4) becomes (0.6, 0, 0.8).
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0.000001f}, {0, 0, 0}},  // below the normalisation threshold
        {{1, 1, 1}, {1, 1, 6}, {0, 0, 1}},
        {{0, 0, 0}, {3, 0, 4}, {0.6f, 0, 0.8f}},
    };
    for (const Case& c : cases) ExpectNear(Vector3Ext::DirectionTo(c.source, c.target), c.expected);
}

TEST(Vector3ExtTest, NearestPointsHonourTheNormalisedFlag) {
    // An already-normalised claim is trusted: a long axis then scales the projection.
    ExpectNear(Vector3Ext::NearestPointOnAxis({0, 2, 0}, {3, 4, 5}, false), {0, 4, 0});
    // The dot product of (3, 4, 5) and (0, 2, 0) is 8, and 8 times the unscaled axis gives y = 16.
    // With the flag false the axis is first shortened to (0, 1, 0), which gives y = 4.
    ExpectNear(Vector3Ext::NearestPointOnAxis({0, 2, 0}, {3, 4, 5}, true), {0, 16, 0});
    // The point lies (3, 3, 0) away from the line's own point (0, 1, 0). Only the 3 along x is
    // kept, giving (3, 1, 0).
    ExpectNear(Vector3Ext::NearestPointOnLine({2, 0, 0}, {3, 4, 0}, {0, 1, 0}, false), {3, 1, 0});
    // A zero direction falls back to the line's own point instead of producing NaN.
    ExpectNear(Vector3Ext::NearestPointOnLine({0, 0, 0}, {3, 4, 0}, {0, 1, 0}, false), {0, 1, 0});
}

TEST(FloatExtTest, LinearRemapExtrapolates) {
    // The target range may run backwards: 4.5 is halfway from 0 to 9, so the result is halfway
    // from 4 to 0.
    EXPECT_FLOAT_EQ(FloatExt::LinearRemap(4.5f, 0, 9, 4, 0), 2.0f);
    EXPECT_FLOAT_EQ(FloatExt::LinearRemap(18, 4, 18, 10, 13), 13.0f);
    // 20 lies 16/14 of the way through the source range, so the result is 10 + 3 * 16/14, past the
    // upper end of 13.
    EXPECT_NEAR(FloatExt::LinearRemap(20, 4, 18, 10, 13), 13.4286f, 1e-3f);
}

TEST(IntExtTest, WithRandomSignFollowsTheProbability) {
    std::set<int> seenHalf;
    // Many seeds are tried because a single draw shows one sign; at probability 0 the value must
    // stay positive for every seed.
    for (uint32_t seed = 0; seed < 32; ++seed) {
        engine::Random::InitState(seed);
        EXPECT_EQ(IntExt::WithRandomSign(7, 0.0f), 7);
        seenHalf.insert(IntExt::WithRandomSign(7, 0.5f));
    }
    EXPECT_EQ(seenHalf, (std::set<int>{-7, 7}));
}

TEST(LayerMaskExtTest, LayerNumbersWrapAtThirtyTwo) {
    struct Case {
        int mask, layer;
        bool expected;
    };
    // Only the low five bits of the layer count: 33 acts as 1, 32 as 0 and -1 as 31. Layer 31 is
    // the sign bit of the mask, so a check for a result above zero, not for a non-zero one, would
    // miss it.
    const Case cases[] = {
        {0b10, 1, true},
        {0b10, 33, true},
        {0b10, 0, false},
        {0b10, 32, false},
        {0b1, 32, true},
        {0b1, 0, true},
        {0, 5, false},
        {static_cast<int>(0x80000000u), 31, true},
        {static_cast<int>(0x80000000u), -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerMaskExt::MaskContains(c.mask, c.layer), c.expected) << c.mask << " layer " << c.layer;
}

TEST(ColorExtTest, ChannelsScaleWithoutClampingAndAlphaStays) {
    const Rgba c{0.8f, 0.4f, 0.2f, 0.3f};
    struct Case {
        Rgba actual, expected;
    };
    // Lightening multiplies by 1 + amount (0.8 * 1.5 = 1.2) and darkening by 1 - amount, so an
    // amount of 2 turns the channels negative. Inverting takes each colour channel from 1.
    const Case cases[] = {
        {ColorExt::Lighten(c, 0.5f), {1.2f, 0.6f, 0.3f, 0.3f}},
        {ColorExt::Darken(c, 0.5f), {0.4f, 0.2f, 0.1f, 0.3f}},
        {ColorExt::Darken(c, 2.0f), {-0.8f, -0.4f, -0.2f, 0.3f}},
        {ColorExt::Invert(c), {0.2f, 0.6f, 0.8f, 0.3f}},
        {ColorExt::WithAlpha(c, 1.0f), {0.8f, 0.4f, 0.2f, 1.0f}},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(k.actual.r, k.expected.r, 1e-6f);
        EXPECT_NEAR(k.actual.g, k.expected.g, 1e-6f);
        EXPECT_NEAR(k.actual.b, k.expected.b, 1e-6f);
        EXPECT_NEAR(k.actual.a, k.expected.a, 1e-6f);
    }
}
