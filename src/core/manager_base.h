// ManagerBase<T, TState>: a scene singleton that carries a state and announces every SetState on a
// static notification. Each closed ManagerBase has its own subscriber list, which outlives any one
// component: a subscriber unsubscribes when it is destroyed.
#pragma once

#include <functional>

#include "core/multicast.h"
#include "core/singleton.h"

namespace Corvane::Core {

template <class T, class TState>
class ManagerBase : public Singleton<T> {
  public:
    using OnStateChangeHandler = std::function<void()>;

    // Subscribers of SetState, in subscription order. Subscribing from any thread is safe (the list
    // changes under its lock), and the handlers run on the thread that calls SetState.
    // `OnStateChange += handler` returns the id that `OnStateChange -= id` takes.
    class StateChangeEvent : public Multicast<> {
      public:
        constexpr StateChangeEvent() = default;
        int operator+=(OnStateChangeHandler handler) { return AddListener(std::move(handler)); }
        bool operator-=(int id) { return RemoveListener(id); }
    };
    static inline constinit StateChangeEvent OnStateChange;

    // Starts at the enumeration's value 0; writing it directly announces nothing.
    TState State{};

    // Sets the state and raises OnStateChange, also when the state does not change: listeners filter
    // for themselves.
    virtual void SetState(TState newState) {
        State = newState;
        OnStateChange.Invoke();
    }
};

}  // namespace Corvane::Core
