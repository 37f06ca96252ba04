// Physics body helpers: velocity steering, freezing, constraints, random forces and alignment.
#include <gtest/gtest.h>

#include "ext/rigidbody_ext.h"
#include "platform/random.h"
#include "platform/runtime.h"

using namespace CorvaneExtensionMethods;
using engine::Quat;
using engine::Rigidbody;
using engine::Vec3;

namespace {

class RigidbodyExtTest : public ::testing::Test {
  protected:
    static void ExpectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    engine::Runtime rt;
    Rigidbody& rb = *engine::CreateObject("body")->AddComponent<Rigidbody>();
};

}  // namespace

TEST_F(RigidbodyExtTest, SteeringKeepsSpeedOrDirection) {
    rb.velocity = {0, 0, 5};
    RigidbodyExt::ChangeDirection(rb, {0, 2, 0});
    ExpectNear(rb.velocity, {0, 5, 0});
    RigidbodyExt::NormalizeVelocity(rb, 2);
    ExpectNear(rb.velocity, {0, 2, 0});
    EXPECT_TRUE(RigidbodyExt::IsMoving(rb));

    RigidbodyExt::Stop(rb);
    RigidbodyExt::NormalizeVelocity(rb, 3);  // a body at rest has no direction to keep
    ExpectNear(rb.velocity, {0, 0, 0});
    EXPECT_FALSE(RigidbodyExt::IsMoving(rb));
}

TEST_F(RigidbodyExtTest, FreezeStopsAndMakesKinematic) {
    rb.velocity = {1, 2, 3};
    rb.angularVelocity = {1, 0, 0};
    RigidbodyExt::Freeze(rb);
    ExpectNear(rb.velocity, {0, 0, 0});
    ExpectNear(rb.angularVelocity, {0, 0, 0});
    EXPECT_TRUE(rb.isKinematic);

    RigidbodyExt::FreezeAllConstraints(rb);
    EXPECT_EQ(rb.constraints, 126u);
    RigidbodyExt::TurnOnAndOffConstraints(rb);
    EXPECT_EQ(static_cast<int>(rb.constraints), -127);
    EXPECT_EQ(rb.constraints & engine::FreezeAll, 0u);
}

TEST_F(RigidbodyExtTest, RandomForceUsesTheGlobalGeneratorInDrawOrder) {
    engine::Random::InitState(9);
    const Vec3 direction = engine::Random::InsideUnitSphere();
    const float strength = engine::Random::Range(1.0f, 4.0f);

    rb.mass = 2;
    engine::Random::InitState(9);
    RigidbodyExt::AddRandomForce(rb, 1.0f, 4.0f, ForceMode::VelocityChange);
    ExpectNear(rb.velocity, direction * strength);

    struct Case {
        ForceMode mode;
        Vec3 expected;  // for a push of (0, 0, 10) on a 2 kg body, fixed step 0.02 s
    };
    const Case cases[] = {
        {ForceMode::Force, {0, 0, 0.1f}},
        {ForceMode::Acceleration, {0, 0, 0.2f}},
        {ForceMode::Impulse, {0, 0, 5}},
        {ForceMode::VelocityChange, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        rb.velocity = Vec3(0.0f);
        RigidbodyExt::AddForce(rb, {0, 0, 10}, c.mode);
        ExpectNear(rb.velocity, c.expected);
    }
    rb.isKinematic = true;
    RigidbodyExt::AddForce(rb, {0, 0, 10}, ForceMode::VelocityChange);
    ExpectNear(rb.velocity, {0, 0, 10});
}

TEST_F(RigidbodyExtTest, AlignWithDirectionTurnsByAtMostOneStepAndSnapsWhenClose) {
    engine::Transform& t = rb.transform();
    const Quat target = engine::math::LookRotation({1, 0, 0});  // 90 degrees to the right
    struct Case {
        float startYaw, alignSpeed, expectedAngleLeft;
    };
    const Case cases[] = {
        {0, 500, 80},    // step 0.02 s × 500 = 10 degrees
        {0, 100000, 0},  // a step beyond the angle lands on the target, no overshoot
        {80, 250, 5},
    };
    for (const Case& c : cases) {
        t.setRotation(engine::math::Euler(0, c.startYaw, 0));
        RigidbodyExt::AlignWithDirection(rb, {1, 0, 0}, c.alignSpeed);
        EXPECT_NEAR(engine::math::Angle(t.rotation(), target), c.expectedAngleLeft, 0.05f) << c.startYaw;
    }
    // A tenth of a degree off is close enough to snap, although the step would turn 0.0002 degrees.
    t.setRotation(engine::math::Euler(0, 89.9f, 0));
    RigidbodyExt::AlignWithDirection(rb, {1, 0, 0}, 0.01f);
    EXPECT_EQ(t.rotation(), glm::normalize(target));
}
