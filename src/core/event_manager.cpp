#include "core/event_manager.h"

#include <utility>

namespace Managers {

int EventManager::StartListening(const std::string& eventName, Listener listener) {
    EventManager* manager = I();
    if (!manager) return 0;
    return manager->eventDictionary[eventName].AddListener(std::move(listener));
}

EventManager::Callbacks* EventManager::EntryIfAny(const std::string& eventName) {
    // A manager that does not exist yet would start with an empty dictionary, so there is nothing to
    // remove from; making one here would also bring a scene object into being while a scene is torn down.
    EventManager* manager = InstanceIfAny();
    if (!manager) return nullptr;
    auto it = manager->eventDictionary.find(eventName);
    return it == manager->eventDictionary.end() ? nullptr : &it->second;
}

void EventManager::StopListening(const std::string& eventName, int listener) {
    if (Callbacks* callbacks = EntryIfAny(eventName)) callbacks->RemoveListener(listener);
}

void EventManager::TriggerEvent(const std::string& eventName, const Message& message) {
    EventManager* manager = I();
    if (!manager) return;
    auto it = manager->eventDictionary.find(eventName);
    if (it == manager->eventDictionary.end() || !it->second.HasListeners()) return;
    it->second.Invoke(message);
}

}  // namespace Managers
