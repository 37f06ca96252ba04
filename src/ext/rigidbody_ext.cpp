/*
 * Steers a physics body by writing its velocity, spin and rotation directly. AddForce turns a
 * force into an immediate velocity change according to its mode, and AddRandomForce only draws a
 * vector and passes it on. Force, Acceleration and the turning towards a direction scale with the
 * fixed time step, so they are meant to be repeated once per fixed step.
 */
#include "ext/rigidbody_ext.h"

#include <algorithm>
#include <cmath>

#include "ext/vector3_ext.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/trig.h"

namespace CorvaneExtensionMethods {

using engine::Rigidbody;
using engine::Vec3;

void RigidbodyExt::ChangeDirection(Rigidbody& rb, Vec3 direction) {
    // The old speed is read before the assignment: velocity (0, 0, 5) sent towards (2, 0, 0)
    // becomes (5, 0, 0).
    rb.velocity = Vector3Ext::Normalized(direction) * glm::length(rb.velocity);
}

void RigidbodyExt::NormalizeVelocity(Rigidbody& rb, float magnitude) {
    rb.velocity = Vector3Ext::Normalized(rb.velocity) * magnitude;
}

void RigidbodyExt::Freeze(Rigidbody& rb) {
    Stop(rb);
    // From here on AddForce ignores the body until the flag is cleared again.
    rb.isKinematic = true;
}

void RigidbodyExt::Stop(Rigidbody& rigidbody) {
    rigidbody.velocity = Vec3(0.0f);
    rigidbody.angularVelocity = Vec3(0.0f);
}

// Linear velocity only, with no tolerance: a body spinning in place does not count, the slightest
// drift does.
bool RigidbodyExt::IsMoving(const Rigidbody& rigidbody) {
    const Vec3 v = rigidbody.velocity;
    return v.x * v.x + v.y * v.y + v.z * v.z > 0.0f;
}

void RigidbodyExt::AddForce(Rigidbody& rigidbody, Vec3 force, ForceMode forceMode) {
    // A kinematic body is moved by its owner, never pushed.
    if (rigidbody.isKinematic) return;
    // A mass of zero or less counts as 1, which avoids dividing by zero.
    const float inverseMass = rigidbody.mass > 0.0f ? 1.0f / rigidbody.mass : 1.0f;
    switch (forceMode) {
        case ForceMode::Force:
            // With force 10, mass 2 and a step of 0.02 this adds 0.1; as an Impulse the same force
            // adds 5.
            rigidbody.velocity += force * inverseMass * engine::Time::fixedDeltaTime();
            break;
        case ForceMode::Acceleration:
            rigidbody.velocity += force * engine::Time::fixedDeltaTime();
            break;
        case ForceMode::Impulse:
            rigidbody.velocity += force * inverseMass;
            break;
        case ForceMode::VelocityChange:
            rigidbody.velocity += force;
            break;
    }
}

void RigidbodyExt::AddRandomForce(Rigidbody& rigidbody, float minForce, float maxForce, ForceMode forceMode) {
    const Vec3 direction = engine::Random::InsideUnitSphere();
    const float strength = engine::Random::Range(minForce, maxForce);
    AddForce(rigidbody, direction * strength, forceMode);
}

void RigidbodyExt::AlignWithDirection(Rigidbody& rigidbody, Vec3 targetDirection, float alignSpeed) {
    engine::Transform& t = rigidbody.transform();
    const engine::Quat target = engine::math::LookRotation(targetDirection);
    const engine::Quat current = t.rotation();
    const float step = engine::Time::fixedDeltaTime() * alignSpeed;
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
    // rounding from pushing Acos out of its domain.
    const float d = std::min(std::abs(glm::dot(current, target)), 1.0f);
    // Leaving here also keeps the angle used as divisor below away from zero.
    if (d > 0.999999f) {
        t.setRotation(target);
        return;
    }
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the 2; the factor converts radians to degrees.
    const float angle = 2.0f * engine::trig::Acos(d) * 57.29578f;
    // For an angle of 90 and a step of 2 degrees the fraction is 2 / 90; the cap at 1 prevents
    // overshooting.
    t.setRotation(engine::math::SlerpUnclamped(current, target, std::min(1.0f, step / angle)));
}

}  // namespace CorvaneExtensionMethods
