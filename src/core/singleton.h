// Scene singletons: Singleton<T>::I() finds the one active T of the loaded scenes or creates it on a new
// scene object named "<dotted type name> (Singleton)". PersistentSingleton<T> does the same and marks the
// instance's scene object to survive scene loads. The slot is a weak handle, so a destroyed instance
// reads as none and the next access refills it.
//
// Every T reached through I() names itself for that scene object:
//     static constexpr std::string_view kTypeName = "Managers.EventManager";
// (namespace and class joined by dots, as the game shows them). An abstract T (reached through a
// concrete subclass in the scene) needs none: it is never created.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/startup_hooks.h"
#include "platform/component.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace Corvane::Core {

template <class T>
concept HasDottedTypeName = requires {
    std::string_view(T::kTypeName);
};

namespace detail {

// One stored instance and its lock per (T, Owner) pair: Singleton<T> and PersistentSingleton<T> are
// different owners, so their slots are kept apart.
template <class T, class Owner, bool Persistent>
class SingletonSlot {
  public:
    static T* Get() {
        State& s = state();
        // Recursive: creating T runs its Awake under this lock, and Awake may reach I() again (directly
        // or through another manager's Awake).
        std::lock_guard lock(s.lock);
        if (!s.instance) {
            s.instance = engine::FindObjectOfType<T>();
            if (!s.instance) Create(s);
            if constexpr (Persistent) {
                if (T* t = s.instance.get()) engine::DontDestroyOnLoad(t->gameObject());
            }
        }
        return s.instance.get();
    }

    static void Set(T* instance) {
        State& s = state();
        std::lock_guard lock(s.lock);
        s.instance = instance;
    }

    static void Clear() {
        State& s = state();
        std::lock_guard lock(s.lock);
        s.instance.reset();
    }

    static T* Stored() {
        State& s = state();
        std::lock_guard lock(s.lock);
        return s.instance.get();
    }

  private:
    struct State {
        std::recursive_mutex lock;
        engine::Ref<T> instance;
    };

    // Made on the first use of the closed type, which is also when its clearing joins the start-up hooks.
    static State& state() {
        static State s;
        static const bool registered = (StartupHooks::Register(&Clear), true);
        (void)registered;
        return s;
    }

    static void Create(State& s) {
        if constexpr (std::is_abstract_v<T>) {
            std::string what = "component of an abstract singleton type";
            if constexpr (HasDottedTypeName<T>) what = std::string(std::string_view(T::kTypeName));
            engine::Log::Warning("No active " + what +
                                 " is in the loaded scenes, and it cannot be created "
                                 "because it is abstract");
        } else {
            static_assert(HasDottedTypeName<T>,
                          "a singleton type names itself: static constexpr std::string_view kTypeName = "
                          "\"Namespace.Class\";");
            std::string name{std::string_view(T::kTypeName)};
            name += " (Singleton)";
            engine::SceneObject* object = engine::CreateObject(name);
            // Added while inactive, so the slot is filled before Awake runs: a reentrant I() from Awake
            // gets this instance instead of searching for it.
            object->SetActive(false);
            s.instance = object->template AddComponent<T>();
            object->SetActive(true);
        }
    }
};

}  // namespace detail

template <class T>
class Singleton : public engine::Behaviour {
  public:
    // The instance: the stored one while it lives, else the first active T of the loaded scenes, else a
    // new one. None only when T is abstract and no subclass is in the scenes.
    static T* I() { return Slot::Get(); }
    // Stores `instance` without any check.
    static void SetInstance(T* instance) { Slot::Set(instance); }
    // Clears the stored instance (a start-up hook).
    static void Init() { Slot::Clear(); }
    // The stored instance while it lives, without finding or creating one: for teardown paths that must
    // not bring a manager into being.
    static T* InstanceIfAny() { return Slot::Stored(); }

  private:
    using Slot = detail::SingletonSlot<T, Singleton<T>, false>;
};

template <class T>
class PersistentSingleton : public engine::Behaviour {
  public:
    // As Singleton<T>::I(), and the instance's scene object is marked to survive scene loads every time
    // the slot is refilled.
    static T* I() { return Slot::Get(); }
    static void SetInstance(T* instance) { Slot::Set(instance); }
    static void Init() { Slot::Clear(); }
    static T* InstanceIfAny() { return Slot::Stored(); }

  private:
    using Slot = detail::SingletonSlot<T, PersistentSingleton<T>, true>;
};

}  // namespace Corvane::Core
