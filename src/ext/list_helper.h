// List helpers that take the item or index first, and switch lists of scene objects on and off.
// Lists of scene objects hold raw pointers or Ref handles; empty entries and dead handles are skipped.
#pragma once

#include <string>
#include <vector>

#include "ext/list_ext.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

struct ListHelper {
    template <class T, class U>
    static void AddToList(const U& item, std::vector<T>& list) {
        CorvaneExtensionMethods::ListExt::AddIfNotExists(list, item);
    }

    template <class T, class U>
    static void RemoveFromList(const U& item, std::vector<T>& list) {
        CorvaneExtensionMethods::ListExt::RemoveIfExists(list, item);
    }

    template <class P>
    static void DisableAllObjectsOnList(const std::vector<P>& list) {
        for (const P& entry : list)
            if (engine::SceneObject* object = AsObject(entry)) object->SetActive(false);
    }

    // Leaves only list[index] active; an index outside the list leaves all of them off, with a warning.
    template <class P>
    static void EnableGameObjWithIndex(long long index, const std::vector<P>& list) {
        DisableAllObjectsOnList(list);
        if (index >= 0 && static_cast<unsigned long long>(index) < list.size()) {
            if (engine::SceneObject* object = AsObject(list[static_cast<std::size_t>(index)]))
                object->SetActive(true);
        } else {
            engine::Log::Warning("There is no item on given index => '" + std::to_string(index) + "'");
        }
    }

  private:
    static engine::SceneObject* AsObject(engine::SceneObject* object) { return object; }
    static engine::SceneObject* AsObject(const engine::Ref<engine::SceneObject>& object) {
        return object.get();
    }
};
