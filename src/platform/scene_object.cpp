#include "platform/scene_object.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#if defined(__GLIBCXX__) && __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "platform/component.h"
#include "platform/errors.h"
#include "platform/runtime.h"

namespace engine {

// ---- Component lookups ----

namespace detail {
namespace {
// 16 bytes: a table of a few thousand entries stays within a few pages (each fresh page costs more
// than all the lookups that land on it in a short run).
struct CastEntry {
    const std::type_info* type = nullptr;
    uint32_t target = 0;
    int32_t offset = 0;
};
constexpr int32_t kNotAEntry = INT32_MIN;
// Open addressing, linear probing, kept at most three quarters full; sized for a whole game's pairs.
struct CastTable {
    explicit CastTable(size_t size) : slots(size) {}
    std::vector<CastEntry> slots;
    size_t used = 0;
};
size_t CastSlot(const std::type_info* type, uint32_t target, size_t mask) {
    auto mix = reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull ^ target;
    return static_cast<size_t>((mix * 0xBF58476D1CE4E5B9ull) >> 20) & mask;
}
void CastInsert(CastTable& t, const CastEntry& e) {
    size_t mask = t.slots.size() - 1;
    for (size_t i = CastSlot(e.type, e.target, mask);; i = (i + 1) & mask)
        if (!t.slots[i].type) {
            t.slots[i] = e;
            ++t.used;
            return;
        }
}
}  // namespace

// A dynamic_cast that fails walks every base of the object's type and compares type names with the
// target's along the way; a thousand or more first probes of a short run cost it a few hundred
// instructions each. Most component types derive along one line of single bases, whose type records say
// so, and there one comparison per class answers.
#if defined(__GLIBCXX__) && __has_include(<cxxabi.h>)
namespace {
// Type records compare equal only when their names are the same text, so names that differ in their first
// two letters (the namespaces of a game type and an engine type do) are told apart without comparing the
// rest; anything else is left to the records' own comparison.
bool SameType(const std::type_info& a, const std::type_info& b) {
    const char* x = a.name();
    const char* y = b.name();
    if (x[0] != y[0] || (x[0] != '\0' && x[1] != y[1])) return false;
    return a == b;
}
// The record's own kind, by address first: the library's records are one each.
bool IsKind(const std::type_info& kind, const std::type_info& of) { return &kind == &of || kind == of; }
// The one base a class record names when it has a single public, non-virtual base at its start; none for a
// class without a base, and none with `other` set for any other kind of record.
const std::type_info* SingleBase(const std::type_info& type, bool& other) {
    const std::type_info& kind = typeid(type);
    if (IsKind(kind, typeid(abi::__si_class_type_info)))
        return static_cast<const abi::__si_class_type_info&>(type).__base_type;
    if (!IsKind(kind, typeid(abi::__class_type_info))) other = true;
    return nullptr;
}
}  // namespace
#endif

int BaseChainDepth(const std::type_info& type) {
#if defined(__GLIBCXX__) && __has_include(<cxxabi.h>)
    int depth = 0;
    bool other = false;
    for (const std::type_info* t = SingleBase(type, other); t; t = SingleBase(*t, other)) ++depth;
    return other ? -1 : depth;
#else
    (void)type;
    return -1;
#endif
}

// A class on the line has the target's whole line above it, so only the class as far from the line's end
// as the target is from its own can be it: one comparison answers. A target whose own line is broken can
// only be on a broken line (compared class by class); a whole target is never on a broken line.
int FindInBaseChain(const std::type_info& dynamicType, const std::type_info& target, int targetDepth) {
#if defined(__GLIBCXX__) && __has_include(<cxxabi.h>)
    constexpr int kLongest = 32;
    const std::type_info* line[kLongest];
    int n = 0;
    bool other = false;
    for (const std::type_info* t = &dynamicType; t; t = SingleBase(*t, other)) {
        if (n == kLongest) return -1;
        line[n++] = t;
    }
    if (targetDepth >= 0) {
        if (other) return -1;
        const int at = n - 1 - targetDepth;
        return at >= 0 && SameType(*line[at], target) ? 1 : 0;
    }
    if (!other) return 0;
    for (int i = 0; i < n; ++i)
        if (SameType(*line[i], target)) return 1;
    return -1;
#else
    (void)dynamicType;
    (void)target;
    (void)targetDepth;
    return -1;
#endif
}

uint32_t NextCastTarget() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::ptrdiff_t CastOffset(const std::type_info& dynamicType, uint32_t target, Component* c, CastProbe probe) {
    thread_local CastTable table(2048);
    size_t mask = table.slots.size() - 1;
    for (size_t i = CastSlot(&dynamicType, target, mask);; i = (i + 1) & mask) {
        const CastEntry& e = table.slots[i];
        if (e.type == &dynamicType && e.target == target) return e.offset == kNotAEntry ? kNotA : e.offset;
        if (!e.type) break;
    }
    void* t = probe(c);
    // A base part lies within its object, far less than 2 GB from its start.
    std::ptrdiff_t offset =
        t ? static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(t) - reinterpret_cast<uintptr_t>(c))
          : kNotA;
    assert(offset == kNotA || (offset > INT32_MIN && offset <= INT32_MAX));
    if (4 * (table.used + 1) > 3 * table.slots.size()) {
        CastTable grown(table.slots.size() * 2);
        for (const CastEntry& e : table.slots)
            if (e.type) CastInsert(grown, e);
        table = std::move(grown);
    }
    CastInsert(table, {&dynamicType, target, offset == kNotA ? kNotAEntry : static_cast<int32_t>(offset)});
    return offset;
}
}  // namespace detail

// ---- Transform ----

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

void Transform::Moved() {
    ++changes_;
    if (laidOut_) ++laidOutChanges_;
    if (kept_ == 0) return;
    kept_ = 0;
    for (auto& c : owner_.children_) c->transform_.Moved();
}

Mat4 Transform::localToWorldMatrix() const {
    if (kept_ & kMatrix) return world_;
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    if (auto* p = parent()) m = p->localToWorldMatrix() * m;
    world_ = m;
    kept_ |= kMatrix;
    return m;
}

Mat4 Transform::worldToLocalMatrix() const {
    if (kept_ & kInverse) return inverse_;
    inverse_ = glm::inverse(localToWorldMatrix());
    kept_ |= kInverse;
    return inverse_;
}

Vec3 Transform::position() const {
    if (auto* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(Vec3 pos) {
    Set(localPosition_, parent() ? parent()->InverseTransformPoint(pos) : pos);
}

Quat Transform::rotation() const {
    if (kept_ & kRotation) return worldRotation_;
    worldRotation_ = localRotation_;
    if (auto* p = parent()) worldRotation_ = glm::normalize(p->rotation() * localRotation_);
    kept_ |= kRotation;
    return worldRotation_;
}

void Transform::setRotation(Quat q) {
    q = glm::normalize(q);
    Set(localRotation_, parent() ? glm::normalize(glm::inverse(parent()->rotation()) * q) : q);
}

Vec3 Transform::lossyScale() const {
    if (auto* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    if (math::SqrMagnitude(dir) < 1e-12f) return;
    setRotation(math::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 e) {
    localRotation_ = glm::normalize(localRotation_ * math::Euler(e));
    Moved();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return t;
}

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children_[index]->transform_;
}

Transform* Transform::Find(const std::string& name) const {
    for (auto& c : owner_.children_)
        if (c->name() == name) return &c->transform_;
    return nullptr;
}

static std::vector<std::unique_ptr<SceneObject>>& SiblingList(SceneObject& o) {
    if (o.parentObject()) return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.parentObject()->children());
    return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.scene()->roots());
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList(owner_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(owner_);
    int cur = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (cur == index) return;
    auto p = std::move(list[cur]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(p));
    Runtime::MarkTreeChanged(owner_);
    Runtime::MarkPhasesMoved(owner_);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList(owner_).size()) - 1); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    SceneObject* np = newParent ? &newParent->owner_ : nullptr;
    if (np == owner_.parent_) return;
    if (np && newParent->IsChildOf(*this)) return;  // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_.activeInHierarchy();

    std::unique_ptr<SceneObject> self;
    Runtime& rt = Runtime::Current();
    if (owner_.parent_) {
        auto& list = owner_.parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &owner_; });
        ENGINE_CHECK(it != list.end(), "the object is not among its parent's children");
        self = std::move(*it);
        list.erase(it);
    } else {
        self = rt.DetachRoot(owner_);
    }
    Runtime::MarkTreeChanged(owner_);  // the old parents
    owner_.parent_ = np;
    Moved();
    Runtime::MarkTreeChanged(owner_);  // the new ones
    Runtime::MarkPhasesMoved(owner_);
    if (np) {
        np->children_.push_back(std::move(self));
        // The subtree joins the new parent's scene.
        std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
            o.scene_ = np->scene_;
            for (auto& c : o.children_) setScene(*c);
        };
        setScene(owner_);
    } else {
        rt.AdoptRoot(std::move(self), &rt.activeScene());
    }
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = np ? newParent->lossyScale() : Vec3(1.0f);
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
        Moved();
    }
    bool nowActive = owner_.activeInHierarchy();
    if (wasActive != nowActive) rt.OnActiveChanged(owner_, nowActive);
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string t) {
    if (t == tag_) return;
    tag_ = std::move(t);
    Runtime::MarkLookupChanged();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return !destroying_;
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    Runtime::MarkStructureChanged();
    bool now = activeInHierarchy();
    if (was != now) Runtime::Current().OnActiveChanged(*this, now);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c, unsigned char phases) {
    c->owner_ = this;
    c->phases_ = phases;
    Component& ref = *c;
    // Objects are built with a few parts each: room for four comes with the first.
    if (components_.capacity() == 0) components_.reserve(4);
    components_.push_back(std::move(c));
    ComponentsChanged();
    Runtime::Current().OnComponentAdded(ref);
}

}  // namespace engine
