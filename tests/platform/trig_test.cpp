#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/trig.h"

namespace engine {
namespace {

// Within a few units in the last place of a double of the C library's answer, over the ranges the
// game feeds them (angles of a few turns, ratios of any size).
TEST(Trig, AgreesWithTheCLibraryToNearlyFullDoublePrecision) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> angle(-40.0, 40.0), unit(-1.0, 1.0), wide(-1e4, 1e4);
    auto near = [](double got, double want) { return std::fabs(got - want) <= 4e-16 * std::max(1.0, std::fabs(want)); };
    for (int i = 0; i < 20000; ++i) {
        const double a = angle(rng), u = unit(rng), y = wide(rng), x = wide(rng);
        ASSERT_TRUE(near(trig::Sin(a), std::sin(a))) << a;
        ASSERT_TRUE(near(trig::Cos(a), std::cos(a))) << a;
        ASSERT_TRUE(near(trig::Atan2(y, x), std::atan2(y, x))) << y << ", " << x;
        ASSERT_TRUE(near(trig::Atan(y), std::atan(y))) << y;
        ASSERT_TRUE(near(trig::Asin(u), std::asin(u))) << u;
        ASSERT_TRUE(near(trig::Acos(u), std::acos(u))) << u;
        if (std::fabs(std::cos(a)) > 1e-3) {
            ASSERT_NEAR(trig::Tan(a), std::tan(a), 1e-14 * std::max(1.0, std::fabs(std::tan(a)))) << a;
        }
    }
}

TEST(Trig, ExactValuesWhereTheGameRelyOnThem) {
    constexpr double kPi = 3.14159265358979323846;
    EXPECT_EQ(trig::Sin(0.0), 0.0);
    EXPECT_EQ(trig::Cos(0.0), 1.0);
    EXPECT_EQ(trig::Sin(kPi / 2), 1.0);
    EXPECT_EQ(trig::Cos(kPi), -1.0);
    EXPECT_EQ(trig::Sin(1.0f), std::sin(1.0f));  // the float overload rounds the double once
    EXPECT_EQ(trig::Atan2(0.0, -1.0), kPi);
    EXPECT_EQ(trig::Atan2(-0.0, -1.0), -kPi);
    EXPECT_EQ(trig::Atan2(1.0, 0.0), kPi / 2);
    EXPECT_EQ(trig::Acos(1.0), 0.0);
    EXPECT_EQ(trig::Acos(1.5), 0.0);  // clamped, not NaN
    EXPECT_EQ(trig::Asin(-2.0), -kPi / 2);
    EXPECT_TRUE(std::isnan(trig::Sin(HUGE_VAL)));
    EXPECT_TRUE(std::isnan(trig::Atan2(std::nan(""), 1.0)));
}

}  // namespace
}  // namespace engine
