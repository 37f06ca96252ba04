// A string-keyed event bus: listeners subscribe to an event name and receive a message, a map from
// string to any value. A framework facility next to GameEvents; the dictionary lives with the manager's
// component, so a new component (after a scene change) starts with no listeners.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/multicast.h"
#include "core/singleton.h"

namespace Managers {

class EventManager : public Corvane::Core::Singleton<EventManager> {
  public:
    static constexpr std::string_view kTypeName = "Managers.EventManager";

    using Message = std::map<std::string, std::any>;
    using Listener = std::function<void(const Message&)>;
    using Callbacks = Corvane::Core::Multicast<const Message&>;

    // The listeners of each event name. Entries are never deleted, only emptied.
    std::map<std::string, Callbacks> eventDictionary;

    // Adds `listener` to the callbacks of `eventName` (making the entry when there is none). Returns the
    // id StopListening takes.
    static int StartListening(const std::string& eventName, Listener listener);
    template <class C>
    static int StartListening(const std::string& eventName, C* target, void (C::*method)(const Message&)) {
        EventManager* manager = I();
        if (!manager) return 0;
        return manager->eventDictionary[eventName].AddListener(target, method);
    }

    // Removes the listener from the callbacks of `eventName`; nothing without a manager, without an entry
    // for the name, or for a listener that was never added there. Never creates a manager.
    static void StopListening(const std::string& eventName, int listener);
    template <class C>
    static void StopListening(const std::string& eventName, C* target, void (C::*method)(const Message&)) {
        if (Callbacks* callbacks = EntryIfAny(eventName)) callbacks->RemoveListener(target, method);
    }

    // Calls the callbacks of `eventName` with `message` when there is at least one; otherwise nothing.
    static void TriggerEvent(const std::string& eventName, const Message& message);

  private:
    static Callbacks* EntryIfAny(const std::string& eventName);
};

}  // namespace Managers
