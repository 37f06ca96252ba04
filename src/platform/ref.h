// Weak handles to engine objects. Every SceneObject and Component registers a slot in the object
// registry; destroying it bumps the slot's generation, so every Ref to it turns false at once and never
// comes back to life, even when the slot is reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

// Registry of live objects, indexed by slot. Engine-internal; game code uses Ref<T>.
class ObjectRegistry {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    struct Id {
        uint32_t index = 0;  // 0 means none
        uint32_t generation = 0;
        friend bool operator==(Id, Id) = default;
    };

    static Id Register(Object* object);
    static void Unregister(Id id);
    // Inline: every Ref read goes through it.
    static Object* Resolve(Id id) {
        if (id.index == 0 || id.index >= table_.size) return nullptr;
        const Slot& slot = table_.slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static bool Alive(Id id) { return Resolve(id) != nullptr; }
    static std::size_t LiveCount();

private:
    // A plain record filled in before any code runs, so a read checks no first-use guard. It starts
    // empty and nothing resolves; the first Register adds slot 0, which is never used so that index 0
    // can mean "none". Never freed: a handle released by a static object's destructor at exit still
    // finds it.
    struct Table {
        Slot* slots;
        uint32_t size;
        uint32_t capacity;
    };
    static inline constinit Table table_{nullptr, 0, 0};
};

// Base of everything a Ref can point to. Not copyable: identity matters.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectRegistry::Id id() const { return id_; }
    // Stable number for logs and ordering; unique for the program's lifetime.
    uint64_t instanceId() const { return instanceId_; }
    // True until the engine destroys the object (handles to it are then dead).
    bool alive() const { return id_.index != 0; }

protected:
    // Kills every handle to this object now; its memory may live a little longer.
    void ReleaseHandle();

private:
    friend class Runtime;
    ObjectRegistry::Id id_;
    uint64_t instanceId_;
};

// A weak handle: false once the object is destroyed. Raw pointers obtained from it live inside one call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), id_(object ? static_cast<const Object*>(object)->id() : ObjectRegistry::Id{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return ObjectRegistry::Alive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return ObjectRegistry::Alive(id_); }
    bool alive() const { return ObjectRegistry::Alive(id_); }
    ObjectRegistry::Id id() const { return id_; }
    void reset() { *this = Ref(); }

    // Destroyed objects compare equal to none, and to each other only by identity.
    friend bool operator==(const Ref& a, const Ref& b) {
        bool la = a.alive(), lb = b.alive();
        if (!la || !lb) return la == lb;
        return a.id_ == b.id_;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    ObjectRegistry::Id id_{};
};

// Dynamic cast through a Ref, keeping weakness.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
