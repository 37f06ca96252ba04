// Multicast: an ordered list of listeners called synchronously, in the order they were added. A listener
// is removed by the id AddListener returned, or by the same target object and method it was added with
// (the last such entry goes first, so a listener added twice and removed once is still called once).
//
// A raise walks the list as it stood when the raise began: a listener added meanwhile waits for the
// next raise. The list is changed under a lock, so concurrent subscriptions lose nothing; it is changed
// in place unless a raise is walking it, when the change goes to a copy (so building a scene, hundreds
// of subscriptions and no raise, copies nothing). A listener removed during a raise is not called
// by it any more (its owner may be disabled or gone by then), and a method listener whose target is an
// engine object is skipped once that object is destroyed.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ref.h"

namespace Corvane::Core {

namespace detail {

// Ids are unique across every list of the program, so an id from one list never removes from another.
int NextListenerId();

// Identity of a (target object, member function) listener.
struct ListenerKey {
    const void* target = nullptr;
    const std::type_info* methodType = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};

    bool empty() const { return target == nullptr; }
    friend bool operator==(const ListenerKey& a, const ListenerKey& b) {
        return a.target == b.target && a.methodType && b.methodType && *a.methodType == *b.methodType &&
               a.method == b.method;
    }
};

template <class C, class M>
ListenerKey KeyOf(const C* target, M method) {
    static_assert(sizeof(M) <= sizeof(ListenerKey::method), "unexpected member function pointer size");
    ListenerKey key;
    key.target = target;
    key.methodType = &typeid(M);
    std::memcpy(key.method.data(), &method, sizeof(M));
    return key;
}

}  // namespace detail

template <class... Args>
class Multicast {
  public:
    using Listener = std::function<void(Args...)>;

    constexpr Multicast() = default;
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    // Returns the id RemoveListener takes (never 0); an empty function adds nothing and returns 0.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        auto entry = std::make_shared<Entry>();
        entry->id = detail::NextListenerId();
        entry->fn = std::move(listener);
        Add(entry);
        return entry->id;
    }

    // `target->*method` is called on every raise; `target` must stay alive while subscribed, unless it
    // is an engine object: a destroyed one is skipped.
    template <class C, class R, class... P>
    int AddListener(C* target, R (C::*method)(P...)) {
        if (!target || !method) return 0;
        auto entry = std::make_shared<Entry>();
        entry->id = detail::NextListenerId();
        entry->key = detail::KeyOf(target, method);
        entry->fn = [target, method](Args... args) { (target->*method)(args...); };
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            entry->guarded = true;
            entry->guard = engine::Ref<engine::Object>(target);
        }
        Add(entry);
        return entry->id;
    }

    // True when a listener was removed; an unknown id (or 0) leaves the list as it is.
    bool RemoveListener(int id) {
        if (id == 0) return false;
        return Remove([id](const Entry& e) { return e.id == id; });
    }
    template <class C, class R, class... P>
    bool RemoveListener(C* target, R (C::*method)(P...)) {
        if (!target || !method) return false;
        detail::ListenerKey key = detail::KeyOf(target, method);
        return Remove([&key](const Entry& e) { return !e.key.empty() && e.key == key; });
    }
    // Removes every listener (for owners that are torn down as a whole).
    void RemoveAllListeners() {
        std::shared_ptr<List> old;
        {
            std::lock_guard lock(mutex_);
            old = std::move(list_);
        }
        if (old)
            for (auto& e : *old) e->removed.store(true);
    }

    bool HasListeners() const { return listenerCount() > 0; }
    int listenerCount() const {
        std::lock_guard lock(mutex_);
        return list_ ? static_cast<int>(list_->size()) : 0;
    }

    // Calls every listener with the arguments, in the order they were added. With no listener: nothing.
    void Invoke(Args... args) const {
        // Only the snapshot is touched from here on: a listener may destroy this list's owner.
        std::shared_ptr<const List> list = Snapshot();
        if (!list) return;
        for (const auto& e : *list) {
            if (e->removed.load()) continue;
            if (e->guarded && !e->guard) continue;
            e->fn(args...);
        }
    }

  private:
    struct Entry {
        int id = 0;
        detail::ListenerKey key;
        Listener fn;
        bool guarded = false;
        engine::Ref<engine::Object> guard;
        std::atomic<bool> removed{false};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(mutex_);
        return list_;
    }

    // The list to change, under the lock: the current one when nothing else holds it (no raise is
    // walking it), or else a copy that replaces it, the raise keeping the one it walks.
    List& Writable() {
        if (!list_)
            list_ = std::make_shared<List>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<List>(*list_);
        return *list_;
    }

    void Add(const std::shared_ptr<Entry>& entry) {
        std::lock_guard lock(mutex_);
        Writable().push_back(entry);
    }

    template <class Match>
    bool Remove(Match match) {
        std::shared_ptr<Entry> gone;  // let go of after the lock: its listener may own things of its own
        {
            std::lock_guard lock(mutex_);
            // The last match goes first.
            size_t at = list_ ? list_->size() : 0;
            while (at > 0 && !match(*(*list_)[at - 1])) --at;
            if (at == 0) return false;
            gone = (*list_)[at - 1];
            List& list = Writable();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at - 1));
        }
        gone->removed.store(true);
        return true;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<List> list_;  // none until the first listener
};

}  // namespace Corvane::Core
