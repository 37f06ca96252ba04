// Relays trigger and collision contacts of its collider to event lists authored on the scene object and
// remembers the object that touched it last (cleared when any contact ends).
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui_types.h"

namespace Corvane::DevTools {

class CollidableObject : public engine::Behaviour {
  public:
    engine::Ref<engine::SceneObject> detectedObject;
    bool isCollision = false;  // a solid collider instead of a trigger
    engine::UiEvent<> triggerEnterActions;
    engine::UiEvent<> triggerStayActions;
    engine::UiEvent<> collisionEnterActions;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};

}  // namespace Corvane::DevTools
