// Physics body helpers: steering, stopping and freezing a body, and turning it towards a direction.
#pragma once

#include "platform/math.h"
#include "platform/physics.h"

namespace CorvaneExtensionMethods {

// How a force changes a body's velocity: Force and Acceleration act over one fixed step, Impulse and
// VelocityChange at once; Force and Impulse are divided by the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct RigidbodyExt {
    // Keeps the speed, takes the new direction (a zero direction stops the body).
    static void ChangeDirection(engine::Rigidbody& rb, engine::Vec3 direction);
    // Keeps the direction, takes the new speed; a body at rest stays at rest.
    static void NormalizeVelocity(engine::Rigidbody& rb, float magnitude);
    static void Freeze(engine::Rigidbody& rb);
    static void Stop(engine::Rigidbody& rigidbody);
    static void FreezeAllConstraints(engine::Rigidbody& rb) { rb.constraints = engine::FreezeAll; }
    // The complement of all freeze bits: no axis frozen.
    static void TurnOnAndOffConstraints(engine::Rigidbody& rb) {
        rb.constraints = ~static_cast<unsigned>(engine::FreezeAll);
    }
    static bool IsMoving(const engine::Rigidbody& rigidbody);
    static void AddForce(engine::Rigidbody& rigidbody, engine::Vec3 force, ForceMode forceMode);
    // A force in a random direction from the global generator, of a random strength in [minForce, maxForce].
    static void AddRandomForce(engine::Rigidbody& rigidbody, float minForce, float maxForce,
                               ForceMode forceMode);
    // Turns the body towards the look rotation of `targetDirection` by at most fixed step × alignSpeed
    // degrees, snapping onto it once nearly aligned.
    static void AlignWithDirection(engine::Rigidbody& rigidbody, engine::Vec3 targetDirection,
                                   float alignSpeed);
};

}  // namespace CorvaneExtensionMethods
