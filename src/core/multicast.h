// Multicast: an ordered list of listeners called synchronously, in the order they were added. A listener
// is removed by the id AddListener returned, or by the same target object and method it was added with
// (the last such entry goes first, so a listener added twice and removed once is still called once).
//
// The list is immutable and replaced as a whole by compare-and-swap, retried until it succeeds, so
// concurrent subscriptions lose nothing and a raise walks the list as it stood when the raise began:
// a listener added meanwhile waits for the next raise. A listener removed during a raise is not called
// by it any more (its owner may be disabled or gone by then), and a method listener whose target is an
// engine object is skipped once that object is destroyed.
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/atomic_shared_ptr.h"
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
        std::shared_ptr<const List> old = list_.exchange(nullptr);
        if (old)
            for (auto& e : *old) e->removed.store(true);
    }

    bool HasListeners() const { return listenerCount() > 0; }
    int listenerCount() const {
        std::shared_ptr<const List> list = list_.load();
        return list ? static_cast<int>(list->size()) : 0;
    }

    // Calls every listener with the arguments, in the order they were added. With no listener: nothing.
    void Invoke(Args... args) const {
        // Only the snapshot is touched from here on: a listener may destroy this list's owner.
        std::shared_ptr<const List> list = list_.load();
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

    void Add(const std::shared_ptr<Entry>& entry) {
        std::shared_ptr<const List> old = list_.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = std::make_shared<List>(old ? *old : List{});
            copy->push_back(entry);
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(old, next));
    }

    template <class Match>
    bool Remove(Match match) {
        std::shared_ptr<const List> old = list_.load();
        std::shared_ptr<Entry> gone;
        std::shared_ptr<const List> next;
        do {
            gone.reset();
            if (!old) return false;
            auto copy = std::make_shared<List>(*old);
            for (auto it = copy->rbegin(); it != copy->rend(); ++it) {
                if (match(**it)) {
                    gone = *it;
                    copy->erase(std::next(it).base());
                    break;
                }
            }
            if (!gone) return false;
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(old, next));
        gone->removed.store(true);
        return true;
    }

    engine::AtomicSharedPtr<const List> list_;
};

}  // namespace Corvane::Core
