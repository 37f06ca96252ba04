// Scene object and component helpers: components by type, authored event lists, and searches over an
// object and everything below it.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "ext/to_text.h"
#include "platform/component.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui_types.h"

namespace CorvaneExtensionMethods {

struct SceneObjectExt {
    template <class T>
    static T* GetOrAddComponent(engine::SceneObject& object) {
        if (T* found = object.GetComponent<T>()) return found;
        return object.AddComponent<T>();
    }

    template <class T>
    static bool HasComponent(const engine::SceneObject& object) {
        return object.GetComponent<T>() != nullptr;
    }

    // The component, or none after an error line: a required component that is missing is a scene
    // set-up mistake worth seeing.
    template <class T>
    static T* GetComponentRequired(const engine::SceneObject& object) {
        T* found = object.GetComponent<T>();
        if (!found) engine::Log::Error("Could not find " + ShortTypeName<T>() + " on " + object.name());
        return found;
    }

    template <class T, class F>
    static T* GetComponentRequired(const engine::SceneObject& object, F&& callback) {
        T* found = GetComponentRequired<T>(object);
        if (found) callback(*found);
        return found;
    }

    // Raises an event list authored on the object; a missing list (null) is reported instead.
    static void Trigger(const engine::SceneObject& object, const engine::UiEvent<>* eventList);

    template <class T>
    static void Trigger(const engine::SceneObject& object, const engine::UiEvent<T>* eventList,
                        const std::type_identity_t<T>& data) {
        if (!eventList) {
            engine::Log::Warning("A missing event list of " + ShortTypeName<T>() + " was invoked on " +
                                 object.name() + " with data " + ToText(data));
            return;
        }
        eventList->Invoke(data);
    }

    // The candidates of every search are the object itself and then all its descendants, active or not,
    // parent before children: a search on a matching object returns that object.
    static engine::SceneObject* FindChildWithTag(engine::SceneObject& object, const std::string& tag);
    static engine::SceneObject* FindChildWithName(engine::SceneObject& object, const std::string& name);
    static engine::SceneObject* FindChildWithLayer(engine::SceneObject& object, int layer);
    // An unknown layer name matches nothing.
    static engine::SceneObject* FindChildWithLayer(engine::SceneObject& object, const std::string& layerName);
    static std::vector<engine::SceneObject*> FindChildrenWithTag(engine::SceneObject& object,
                                                                 const std::string& tag);
    static std::vector<engine::SceneObject*> FindChildrenWithName(engine::SceneObject& object,
                                                                  const std::string& name);
    static std::vector<engine::SceneObject*> FindChildrenWithLayer(engine::SceneObject& object, int layer);
    static std::vector<engine::SceneObject*> FindChildrenWithLayer(engine::SceneObject& object,
                                                                   const std::string& layerName);

    // The number of a named layer, -1 when no layer has that name. The engine knows only its built-in
    // layers by name: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5.
    static int LayerNumber(const std::string& layerName);
};

struct ComponentExt {
    template <class T>
    static T* GetOrAddComponent(const engine::Component& component) {
        return SceneObjectExt::GetOrAddComponent<T>(component.gameObject());
    }
};

}  // namespace CorvaneExtensionMethods
