/*
 * Checks the easing functions and the keyframe curves of the tween code against exact ends,
 * symmetries and values worked out by hand. The ease tests run whole families through shared
 * properties first, then pin single points, and the helpers sort out the eases for which rising
 * steadily does not hold. The curve tests build keys as time, value, incoming tangent and outgoing
 * tangent, and evaluate between, on and outside them. The last two take curves through JSON and
 * check the text of each error.
 */
#include "platform/tween/curve.h"
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Eases that leave the range 0 to 1 on the way, which rules them out of the monotonic test.
bool IsOvershooting(Ease e) {
    switch (e) {
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return true;
        default:
            return false;
    }
}

// Bounce eases fall back between their arcs, so they do not rise steadily either.
bool IsBounce(Ease e) { return e == Ease::InBounce || e == Ease::OutBounce || e == Ease::InOutBounce; }

// Extreme value of an ease over a fine sampling of (0, 1).
float Extreme(Ease e, bool max) {
    // Starts far outside what an ease returns, so the first sample replaces it.
    float best = max ? -1e9f : 1e9f;
    // Samples 0.0001 to 0.9999. The ends are left out because they are pinned at 0 and 1 by a test
    // of their own.
    for (int i = 1; i < 10000; ++i) {
        float v = Evaluate(e, i / 10000.0f);
        best = max ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

}  // namespace

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
    // Elastic parameters included: the ends must not depend on amplitude or period.
    const float params[][2] = {{kDefaultOvershoot, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.1f}, {3.0f, 0.7f}};
    for (Ease e : kStandardEases) {
        for (auto& p : params) {
            SCOPED_TRACE(EaseName(e));
            // Compared without a tolerance: a tween has to land on its end value, not close to it.
            EXPECT_EQ(Evaluate(e, 0.0f, p[0], p[1]), 0.0f);
            EXPECT_EQ(Evaluate(e, 1.0f, p[0], p[1]), 1.0f);
        }
    }
    for (Ease e : {Ease::Unset, Ease::Custom}) {
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    }
}

TEST(Ease, TimeOutsideTheUnitRangeIsClamped) {
    for (Ease e : {Ease::OutQuad, Ease::InOutExpo, Ease::OutBack, Ease::InElastic}) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
        // NaN compares false with everything, so a plain check for below 0 or above 1 lets it
        // through. It has to count as the start.
        EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(Ease, EasesWithoutOvershootRiseMonotonicallyWithinTheUnitRange) {
    for (Ease e : kStandardEases) {
        if (IsOvershooting(e) || IsBounce(e)) continue;
        SCOPED_TRACE(EaseName(e));
        // Starting from 0 makes the first comparison a lower bound as well, so with the check
        // against 1 the whole run stays in range.
        float prev = 0.0f;
        for (int i = 1; i <= 1000; ++i) {
            float v = Evaluate(e, i / 1000.0f);
            ASSERT_GE(v, prev) << "at t=" << i / 1000.0f;
            ASSERT_LE(v, 1.0f);
            prev = v;
        }
    }
}

TEST(Ease, OutIsTheMirrorOfInAndInOutIsPointSymmetric) {
    // Elastic mirrors only with amplitude 1 (larger amplitudes shift the phase), so test that shape.
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    };
    for (auto& f : families) {
        SCOPED_TRACE(EaseName(f[0]));
        // The same argument is the overshoot for Back and the amplitude for Elastic, hence the
        // separate value for the elastic family.
        float a = f[0] == Ease::InElastic ? 1.0f : kDefaultOvershoot;
        for (float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.7f, 0.95f}) {
            // Out(t) = 1 - In(1 - t). For the quad family at 0.25, In(0.75) is 0.5625 and
            // Out(0.25) is 0.4375.
            EXPECT_NEAR(Evaluate(f[1], t, a), 1.0f - Evaluate(f[0], 1.0f - t, a), 1e-5f) << "t=" << t;
            // Values at equal distances from the middle add up to 1: InOutQuad gives 0.125 at 0.25
            // and 0.875 at 0.75.
            EXPECT_NEAR(Evaluate(f[2], t, a) + Evaluate(f[2], 1.0f - t, a), 1.0f, 1e-5f) << "t=" << t;
        }
        EXPECT_NEAR(Evaluate(f[2], 0.5f, a), 0.5f, 1e-6f);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked from the formulas: OutQuart at 0.5 is 1 - 0.5^4 = 0.9375, and InExpo at 0.5 is 2^-5 =
    // 0.03125. InOutExpo at 0.25 is half of that, 0.015625. InBounce at 0.5 mirrors OutBounce: 1 -
    // 0.765625 = 0.234375. Custom has no curve to follow here and comes out linear.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        // The bounce touches 1 at the end of its first arc, then arcs of 0.75, 0.9375, 0.984375.
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.5f / 2.75f, 0.75f},
        {Ease::OutBounce, 2.25f / 2.75f, 0.9375f},
        {Ease::OutBounce, 2.625f / 2.75f, 0.984375f},
        {Ease::InBounce, 0.5f, 0.234375f},
        // Unset means the default ease.
        {Ease::Unset, 0.5f, 0.75f},
        {Ease::Custom, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    }
    // Agrees with the Unset case above, which expects OutQuad's 0.75 at 0.5; changing the default
    // means changing both.
    EXPECT_EQ(DefaultEase(), Ease::OutQuad);
}

TEST(Ease, BackOvershootsByTenPercent) {
    // s = 1.70158 is the overshoot that swings 10% past the end; InOutBack's s * 1.525 keeps 10% per half.
    EXPECT_NEAR(Extreme(Ease::OutBack, true), 1.0998f, 1e-3f);
    EXPECT_NEAR(Extreme(Ease::InBack, false), -0.0998f, 1e-3f);
    // Each half is scaled by one half, so it must swing twice as far before scaling: with s *
    // 1.525, about 2.595, the dip is about 0.2, and 0.1 once halved.
    EXPECT_NEAR(Extreme(Ease::InOutBack, false), -0.0998f, 1e-3f);
    EXPECT_NEAR(Extreme(Ease::InOutBack, true), 1.0998f, 1e-3f);
    // The overshoot parameter is honoured: with none, OutBack is plain OutCubic.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.3f, 0.0f), Evaluate(Ease::OutCubic, 0.3f), 1e-6f);
}

TEST(Ease, ElasticOscillatesPastTheEndAndHonoursThePeriod) {
    EXPECT_GT(Extreme(Ease::OutElastic, true), 1.1f);
    EXPECT_LT(Extreme(Ease::InElastic, false), -0.1f);
    // With amplitude 1 the wave is phase-shifted by a quarter period, so it crosses 1 at p/4 and 3p/4.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.075f, 1.0f, 0.3f), 1.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.375f, 1.0f, 0.5f), 1.0f, 1e-6f);
    // Half a period in, the wave is at its crest: 1 + 2^(-10 * 0.15) is about 1.354.
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.15f, 1.0f, 0.3f), 1.3f);
    // A broken period falls back to the usual one instead of producing NaN.
    float broken = Evaluate(Ease::OutElastic, 0.4f, 1.0f, -2.0f);
    EXPECT_FLOAT_EQ(broken, Evaluate(Ease::OutElastic, 0.4f, 1.0f, 0.3f));
}

TEST(Ease, NamesRoundTripAndParseIgnoresCase) {
    // Walks the enum by number, so Unset must stay the first value and Custom the last, with no
    // gaps between. Two values sharing a name would fail here, since a name parses to one ease.
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::Custom); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_EQ(ParseEase(EaseName(e)), e) << EaseName(e);
    }
    EXPECT_STREQ(EaseName(Ease::InOutBounce), "InOutBounce");
    EXPECT_EQ(ParseEase("outquad"), Ease::OutQuad);
    // One letter too many is no match, and the result is empty rather than the default ease, so a
    // typo can be reported.
    EXPECT_EQ(ParseEase("OutQuadd"), std::nullopt);
    EXPECT_EQ(ParseEase(""), std::nullopt);
}

TEST(AnimationCurve, FactoriesAndClampingOutsideTheKeys) {
    AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    for (float t : {0.0f, 0.5f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(line.Evaluate(t), 2.0f * t, 1e-5f);
    EXPECT_EQ(line.Evaluate(-3.0f), 0.0f);
    // Past the last key the value holds; carrying the slope on would give 18.
    EXPECT_EQ(line.Evaluate(9.0f), 4.0f);

    // Flat tangents: the smoothstep shape.
    AnimationCurve smooth = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // 3t^2 - 2t^3 at 0.25 is 0.1875 - 0.03125.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(smooth.Evaluate(1.0f), 1.0f);

    // Equal times must not divide by zero.
    AnimationCurve step = AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 5.0f);
    EXPECT_EQ(step.Evaluate(0.0f), 2.0f);
    // At the shared time the later key wins, and before it the first key's value holds.
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    EXPECT_FALSE(std::isnan(step.Evaluate(1.0f)));
}

TEST(AnimationCurve, HermiteUsesTangentsAndPassesThroughEveryKey) {
    // Given out of order: the curve sorts its keys.
    AnimationCurve c({{1.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, -1.0f, 0.0f, 0.0f}});
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, 1e-6f);
    EXPECT_EQ(c.Evaluate(2.0f), -1.0f);
    // h00·0 + h10·2 + h01·1 + h11·0 at s = 0.5: 0.125·2 + 0.5.
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6f);
    // With flat tangents at both ends the middle of a segment is the mean of its keys, here 1 and
    // -1.
    EXPECT_NEAR(c.Evaluate(1.5f), 0.0f, 1e-6f);

    // Tangents scale with the segment length: the same shape stretched over twice the time.
    AnimationCurve wide({{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 1.0f, 0.0f, 0.0f}});
    // The slope of 1 is multiplied by the segment length of 2 before its weight of 0.125 applies,
    // which gives 0.75; without the scaling it would be 0.625.
    EXPECT_NEAR(wide.Evaluate(1.0f), 0.5f + 0.125f * 2.0f, 1e-6f);
}

TEST(AnimationCurve, EmptySingleKeyJumpsAndSteppedKeys) {
    // A curve without keys is valid to evaluate and gives 0.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    // The tangents of 1 must have no effect, as there is no segment for them to shape.
    AnimationCurve one({{0.3f, 7.0f, 1.0f, 1.0f}});
    EXPECT_EQ(one.Evaluate(-1.0f), 7.0f);
    EXPECT_EQ(one.Evaluate(5.0f), 7.0f);

    // Two keys at one time make a jump; AddKey keeps insertion order among equal times.
    AnimationCurve jump;
    jump.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
    jump.AddKey({1.0f, 1.0f, 0.0f, 0.0f});
    // Returns the index where the key landed: after the key at 0, before the one at 1. The next
    // key at 0.5 goes behind this one, at 2.
    EXPECT_EQ(jump.AddKey({0.5f, 0.0f, 0.0f, 0.0f}), 1);
    EXPECT_EQ(jump.AddKey({0.5f, 1.0f, 0.0f, 0.0f}), 2);
    EXPECT_NEAR(jump.Evaluate(0.49f), 0.0f, 1e-6f);
    // On the jump itself the later of the two keys counts, while just before it the segment still
    // runs flat at 0.
    EXPECT_EQ(jump.Evaluate(0.5f), 1.0f);
    EXPECT_NEAR(jump.Evaluate(0.75f), 1.0f, 1e-6f);

    float inf = std::numeric_limits<float>::infinity();
    // An infinite outgoing tangent holds the key's value until the next key. Put into the Hermite
    // formula it would give infinity, so it needs a case of its own.
    AnimationCurve stepped({{0.0f, 2.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
    EXPECT_EQ(stepped.Evaluate(0.9f), 2.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, JsonRoundTrip) {
    AnimationCurve c({{0.0f, 0.0f, 0.0f, 1.5f}, {0.6f, 1.2f, -0.5f, 0.25f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    nlohmann::json j = CurveToJson(c);
    EXPECT_EQ(j["keys"].size(), 3u);
    // Index 3 is the outgoing tangent; it differs from the incoming -0.5, so swapping the two
    // would show.
    EXPECT_EQ(j["keys"][1][3].get<float>(), 0.25f);
    std::string error;
    auto back = CurveFromJson(j, &error);
    ASSERT_TRUE(back) << error;
    // Exact comparison is fair even for 0.6 and 1.2, because a float widened to double and
    // narrowed back is unchanged.
    EXPECT_EQ(*back, c);

    // Integers are numbers too, and keys may be authored in any order.
    auto authored = CurveFromJson(nlohmann::json::parse(R"({"keys": [[1, 1, 0, 0], [0, 0, 0, 0]]})"), &error);
    ASSERT_TRUE(authored) << error;
    EXPECT_EQ(authored->keys().front().time, 0.0f);
    EXPECT_NEAR(authored->Evaluate(0.5f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, BadJsonGivesAClearErrorAndNoCurve) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each message starts with the path to the bad element, so an author can find it in the data.
    // 1e300 is a valid double but does not fit a float, so it must be refused rather than become
    // infinity.
    const Case cases[] = {
        {R"([1, 2])", "expected an object with \"keys\", got array"},
        {R"({})", "missing \"keys\""},
        {R"({"keys": 3})", "keys: expected an array, got number"},
        {R"({"keys": []})", "keys: a curve needs at least one key"},
        {R"({"keys": [[0, 0, 0, 0], [1, 1]]})",
         "keys[1]: expected [time, value, inTangent, outTangent], got [1,1]"},
        {R"({"keys": [{"time": 0}]})", "keys[0]: expected [time, value, inTangent, outTangent]"},
        {R"({"keys": [[0, "one", 0, 0]]})", "keys[0][1]: expected a number, got \"one\""},
        {R"({"keys": [[0, null, 0, 0]]})", "keys[0][1]: expected a number, got null"},
        {R"({"keys": [[0, 1e300, 0, 0]]})", "keys[0][1]: number out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto curve = CurveFromJson(nlohmann::json::parse(c.json), &error);
        EXPECT_FALSE(curve) << c.json;
        // Looks for a part of the message, so a case may give just its beginning, as the one with
        // an object for a key does.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
    }
    EXPECT_FALSE(CurveFromJson(nlohmann::json::parse("{}")));  // the error string is optional
}
