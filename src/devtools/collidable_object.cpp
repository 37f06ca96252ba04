/*
 * Enter handlers store the touching object in detectedObject before they raise their event list,
 * so a listener can already read it. Stay contacts refresh the reference.
 */
#include "devtools/collidable_object.h"

#include "platform/physics.h"

namespace Corvane::DevTools {

void CollidableObject::Awake() {
    // With isCollision at its default of false the collider becomes a trigger.
    if (auto* collider = GetComponent<engine::Collider>()) collider->isTrigger = !isCollision;
}

void CollidableObject::OnTriggerEnter(engine::Collider& other) {
    // A collider that is no longer alive is dropped before its scene object is touched.
    if (!other.alive()) return;
    detectedObject = &other.gameObject();
    triggerEnterActions.Invoke();
}

void CollidableObject::OnTriggerStay(engine::Collider& other) {
    detectedObject = &other.gameObject();
    if (triggerStayActions.listenerCount() > 0) triggerStayActions.Invoke();
}

void CollidableObject::OnTriggerExit(engine::Collider&) { detectedObject.reset(); }

// The engine's physics is three-dimensional only, so these serve the 2D contacts too.
void CollidableObject::OnCollisionEnter(const engine::Collision& collision) {
    detectedObject = collision.gameObject;
    collisionEnterActions.Invoke();
}

void CollidableObject::OnCollisionStay(const engine::Collision& collision) {
    // Only the reference is kept current here; a lasting collision has no event list.
    detectedObject = collision.gameObject;
}

void CollidableObject::OnCollisionExit(const engine::Collision&) { detectedObject.reset(); }

}  // namespace Corvane::DevTools
