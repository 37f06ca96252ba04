// Components: behaviour attached to a scene object. Lifecycle per component: Awake (once, when its
// object is first active) -> OnEnable -> Start (once, at the start of the frame after it was enabled)
// -> Update each frame -> OnDisable / OnDestroy. Behaviour adds the enabled switch.
#pragma once

#include <string>

#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace engine {

class Container;
class Collider;
struct Collision;
class Gui;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name(); }

    virtual bool enabled() const { return true; }
    bool isActiveAndEnabled() const { return enabled() && owner_ && owner_->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const { return owner_->GetComponent<T>(); }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

    // Starts a timed routine owned by this component: it runs up to its first wait now and stops
    // when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Injection: called once before Awake with the scene's container.
    virtual void Inject(Container&) {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // Pointer pressed on this object's collider.
    virtual void OnMouseDown() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    // Immediate-mode interface drawing, once per frame while active and enabled.
    virtual void OnGUI(Gui&) {}

protected:
    Component() = default;
    // A component with nothing to do in Update until something it owns changes says so, and the frame
    // passes it by without calling it; it clears the flag itself when there is work again.
    void SetUpdateIdle(bool idle) { updateIdle_ = idle; }
    bool updateIdle() const { return updateIdle_; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    bool injected_ = false;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable ran, OnDisable not yet
    bool started_ = false;
    bool startPending_ = false;
    bool destroying_ = false;
    bool updateIdle_ = false;
    unsigned char phases_ = detail::kAllPhases;  // the frame phases this component's type takes part in
};

class Behaviour : public Component {
public:
    bool enabled() const override { return enabled_; }
    void setEnabled(bool e);

private:
    bool enabled_ = true;
};

}  // namespace engine
