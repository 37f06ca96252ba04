// Scene objects: a name, tag, layer, active flag, a Transform and an ordered list of components.
// A scene object owns its children and its components; destroying it destroys them (children first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace engine {

class Component;
class SceneObject;
class Scene;
class Runtime;
class Gui;

namespace detail {
// Component lookups by type run many times a frame, and a dynamic_cast compares type names along the
// way. Whether a component is a T, and where its T part sits, depends only on its dynamic type, so the
// answer is kept per (dynamic type, T) in a per-thread table. kNotA marks "not a T". A walk of the
// scene for one type asks about every type it passes, so a game holds a thousand or more of these
// pairs, most of them "not a T": T is a small number handed out on first use, to keep entries small.
inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
using CastProbe = void* (*)(Component*);
std::ptrdiff_t CastOffset(const std::type_info& dynamicType, uint32_t target, Component* c, CastProbe probe);
uint32_t NextCastTarget();
// A probe's first look, for the common case: while every class from the dynamic type up has one public,
// non-virtual base at its start, the bases form a chain and `target` is a base exactly when it is on it,
// at offset 0. 1: it is; 0: it is not; -1: a class on the way has another kind of base (several, virtual
// or not public), or the C++ library does not tell, and dynamic_cast decides.
// `targetDepth` is BaseChainDepth(target), kept per target type by the caller.
int FindInBaseChain(const std::type_info& dynamicType, const std::type_info& target, int targetDepth);
// The steps from a class up its line of single bases to the class that has none; -1 when a class on the
// way has another kind of base (or the C++ library does not tell).
int BaseChainDepth(const std::type_info& type);
inline int FindInBaseChain(const std::type_info& dynamicType, const std::type_info& target) {
    return FindInBaseChain(dynamicType, target, BaseChainDepth(target));
}

// The frame phases a component type takes part in: those of its callbacks it (or a class between it
// and Component) declares. A callback it only inherits from Component does nothing, so the phase can
// pass it by. Anything the check cannot tell (a name made ambiguous by a second base) counts as
// taking part.
enum PhaseBits : unsigned char {
    kFixedPhase = 1,
    kUpdatePhase = 2,
    kLatePhase = 4,
    kGuiPhase = 8,
    kAllPhases = 15
};
template <class T>
constexpr unsigned char PhasesOf() {
    unsigned char bits = kAllPhases;
    if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
        bits &= ~kFixedPhase;
    if constexpr (requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
        bits &= ~kUpdatePhase;
    if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; })
        bits &= ~kLatePhase;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnGUI), void (Component::*)(Gui&)>; })
        bits &= ~kGuiPhase;
    return bits;
}

// One address per type: the key of the per-object lookup cache and of the cast table.
template <class T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}

template <class T, class C>
T* ComponentAs(C* c) {
    static const uint32_t target = NextCastTarget();
    CastProbe probe = [](Component* x) -> void* {
        static const int depth = BaseChainDepth(typeid(T));
        switch (FindInBaseChain(typeid(*static_cast<C*>(x)), typeid(T), depth)) {
            case 1: return x;  // the whole object, its Component part and its T part start at one address
            case 0: return nullptr;
            default: return const_cast<std::remove_cv_t<T>*>(dynamic_cast<T*>(static_cast<C*>(x)));
        }
    };
    std::ptrdiff_t offset = CastOffset(typeid(*c), target, c, probe);
    if (offset == kNotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(c) + static_cast<uintptr_t>(offset));
}
}  // namespace detail

// Position, rotation and scale of a scene object relative to its parent. World values are derived.
class Transform : public Object {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { Set(localPosition_, p); }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { Set(localRotation_, glm::normalize(q)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { Set(localScale_, s); }
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void setLocalEulerAngles(Vec3 e) { Set(localRotation_, math::Euler(e)); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void setEulerAngles(Vec3 e) { setRotation(math::Euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * math::Forward(); }
    Vec3 right() const { return rotation() * math::Right(); }
    Vec3 up() const { return rotation() * math::Up(); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }

    // Turns forward towards a world point (world up).
    void LookAt(Vec3 worldPoint, Vec3 worldUp = math::Up());
    void Rotate(Vec3 eulerDegrees);  // in local space, like a self-relative rotation
    void Translate(Vec3 delta) { setPosition(position() + delta); }

    Transform* parent() const;
    // Re-parents; keepWorld keeps the world pose, otherwise the local values stay as they are.
    void SetParent(Transform* newParent, bool keepWorld = true);
    Transform* root();
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(const std::string& name) const;  // direct children only
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    void DetachChildren();

    // A count that stays the same while this transform's world values do: it moves on whenever this
    // transform, its parent or one above it changes. Reading it keeps the world rotation (as reading
    // that does), so that every later change above reaches this transform.
    uint32_t worldStamp() const {
        if (kept_ == 0) (void)rotation();
        return changes_;
    }

    // The transforms the interface lays out share one count of their changes, so that a layout can
    // tell that none of them was moved since it last ran. The layout marks each transform it places.
    void MarkLaidOut() { laidOut_ = true; }
    static uint64_t laidOutChanges() { return laidOutChanges_; }

private:
    // The world values are kept until this transform or one above it moves or changes parent. A kept
    // value of a child implies the parent's is kept, so forgetting stops at a transform that keeps none.
    enum Kept : uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4 };
    void Moved();
    // Writes a local value; one that is the same to the bit keeps the world values, which would come
    // out the same (the canvas and the layout write back what is there on every pass).
    template <class V>
    void Set(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        Moved();
    }

    SceneObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable uint8_t kept_ = 0;
    bool laidOut_ = false;
    mutable Mat4 world_{1.0f};
    mutable Mat4 inverse_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t changes_ = 0;  // every Moved()
    static inline uint64_t laidOutChanges_ = 0;
};

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs OnDisable / Awake+OnEnable down the hierarchy as the effective state changes.
    void SetActive(bool active);

    Scene* scene() const { return scene_; }
    SceneObject* parentObject() const { return parent_; }
    // The tree count (Runtime::treeVersion) when this object or one below it last changed in the tree.
    uint64_t treeStamp() const { return treeStamp_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool destroyed() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), detail::PhasesOf<T>());
        return raw;
    }

    // The first component of type T (or derived) on this object, none if there is none. The answer is
    // kept per type until the object's list of components changes.
    template <class T>
    T* GetComponent() const {
        const void* key = detail::TypeKey<std::remove_cv_t<T>>();
        for (const auto& entry : lookups_)
            if (entry.type == key) return static_cast<T*>(entry.found);
        T* found = nullptr;
        for (auto& c : components_)
            if ((found = detail::ComponentAs<T>(c.get()))) break;
        // Most objects are asked about a handful of types: room for them comes in one allocation.
        if (lookups_.capacity() == 0) lookups_.reserve(8);
        lookups_.push_back({key, const_cast<std::remove_cv_t<T>*>(found)});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    // Depth first, this object first. Inactive objects are searched only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;
    explicit SceneObject(std::string name);
    void AttachComponent(std::unique_ptr<Component> c, unsigned char phases);
    // The list of components changed: every kept lookup is forgotten.
    void ComponentsChanged() { lookups_.clear(); }

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    uint64_t treeStamp_ = 0;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        const void* type;
        void* found;  // the component as a pointer to that type, or none
    };
    mutable std::vector<Lookup> lookups_;
};

}  // namespace engine
