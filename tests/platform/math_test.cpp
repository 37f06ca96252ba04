/*
 * Checks the rotation helpers by turning known vectors and comparing the results within a small
 * tolerance, and checks how halves are rounded to integers.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerAppliesZThenXThenY) {
    // z 90 turns +x to +y; x 90 then turns +y to +z; y 90 then turns +z to +x.
    Quat q = math::Euler(90, 90, 90);
    ExpectNear(q * Vec3(1, 0, 0), Vec3(1, 0, 0));
    ExpectNear(math::Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    ExpectNear(math::Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 180, 0}, {350, 5, 12}};
    for (Vec3 e : cases) {
        Vec3 back = math::EulerAngles(math::Euler(e));
        // Different angles can describe the same rotation, so the turned vectors are compared
        // instead. The vector lies on no axis, so a turn about any of the three moves it.
        ExpectNear(math::Euler(back) * Vec3(0.3f, 0.5f, 0.7f), math::Euler(e) * Vec3(0.3f, 0.5f, 0.7f));
    }
    // Here the angles themselves count: 270 must come back as 270, not as -90.
    ExpectNear(math::EulerAngles(math::Euler(0, 270, 0)), Vec3(0, 270, 0), 1e-2f);
}

TEST(Math, LookRotationPointsForwardWithWorldUp) {
    Quat q = math::LookRotation(Vec3(1, 0, 0));
    ExpectNear(q * Vec3(0, 0, 1), Vec3(1, 0, 0));
    ExpectNear(q * Vec3(0, 1, 0), Vec3(0, 1, 0));
}

TEST(Math, RoundToIntHalvesToEven) {
    EXPECT_EQ(math::RoundToInt(0.5f), 0);
    EXPECT_EQ(math::RoundToInt(1.5f), 2);
    EXPECT_EQ(math::RoundToInt(2.5f), 2);
    EXPECT_EQ(math::RoundToInt(-0.5f), 0);
}
