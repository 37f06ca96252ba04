/*
 * Moves rigid bodies, casts rays against colliders and reports which colliders begin, keep or
 * cease to touch. Colliders enter and leave the list as they are enabled and disabled, and bodies
 * are reached only through them. A fixed step integrates the bodies, gathers the active colliders,
 * lets FindContacts produce a sorted list of pairs, and compares it with the previous step's list
 * to choose the callbacks. Contacts rest on world-aligned boxes, whereas rays are tested against
 * the box in its own space. No step pushes touching bodies apart.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { Runtime::Current().physics().Register(this); }
void Collider::OnDisable() { Runtime::Current().physics().Unregister(this); }

Bounds3 BoxCollider::bounds() const {
    Mat4 m = transform().localToWorldMatrix();
    Vec3 half = size * 0.5f;
    Bounds3 b;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs: i = 5 is +x, -y, +z. All eight corners are
        // needed because rotation can make any of them the outermost.
        Vec3 corner = center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        Vec3 w = Vec3(m * Vec4(corner, 1.0f));
        // The box starts as a point at the first corner; growing a default box would wrongly
        // include the world origin.
        if (first) {
            b.center = w;
            b.extents = Vec3(0.0f);
            first = false;
        } else {
            b.Encapsulate(w);
        }
    }
    return b;
}

float BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    // Slab test in the box's local space, so rotated and scaled boxes are exact.
    Mat4 inv = transform().worldToLocalMatrix();
    Vec3 o = Vec3(inv * Vec4(ray.origin, 1.0f));
    // The end of the ray is transformed as a point, so a fraction along the local segment equals
    // the fraction along the world one even under scaling.
    Vec3 far = Vec3(inv * Vec4(ray.origin + ray.direction * maxDistance, 1.0f));
    Vec3 d = far - o;  // parameter 0..1 spans maxDistance
    Vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tmin = 0.0f, tmax = 1.0f;
    for (int a = 0; a < 3; ++a) {
        // Parallel to this pair of faces: the ray either lies between them all the way or misses,
        // and dividing by d[a] would be meaningless.
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return -1.0f;
        } else {
            float t1 = (lo[a] - o[a]) / d[a], t2 = (hi[a] - o[a]) / d[a];
            if (t1 > t2) std::swap(t1, t2);
            // The ray is inside the box where the intervals of all three axes overlap. For a cube
            // of size 2 at the origin, a ray from z = -5 along +z with maxDistance 10 enters at
            // 0.4 and leaves at 0.6, giving 4.
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return -1.0f;
        }
    }
    // tmin starts at 0, so a ray that begins inside the box reports distance 0.
    return tmin * maxDistance;
}

void Physics::Register(Collider* c) {
    // Registering twice keeps one entry; a second would make the collider show up twice in a step.
    for (auto& r : colliders_)
        if (r.get() == c) return;
    colliders_.emplace_back(c);
}

void Physics::Unregister(Collider* c) {
    std::erase_if(colliders_, [&](auto& r) { return !r || r.get() == c; });
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    bool any = false;
    for (auto& r : colliders_) {
        Collider* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        float d = c->Raycast(ray, maxDistance);
        // hit is written only for a closer collider, so a miss leaves it untouched and a tie stays
        // with the one registered first.
        if (d >= 0 && (!any || d < hit.distance)) {
            any = true;
            hit.collider = c;
            hit.distance = d;
            hit.point = ray.origin + ray.direction * d;
        }
    }
    return any;
}

static bool Overlap(const Bounds3& a, const Bounds3& b) {
    Vec3 d = glm::abs(a.center - b.center);
    Vec3 e = a.extents + b.extents;
    // Boxes that merely share a face count as overlapping.
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

namespace {
// Counts the living bodies, so FixedStep can tell cheaply whether there is anything to do.
size_t g_rigidbodies = 0;

bool Finite(const Bounds3& b) {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(b.center[a]) || !std::isfinite(b.extents[a]) || b.extents[a] < 0) return false;
    return true;
}
}  // namespace

Rigidbody::Rigidbody() { ++g_rigidbodies; }
Rigidbody::~Rigidbody() { --g_rigidbodies; }
size_t Rigidbody::instanceCount() { return g_rigidbodies; }

void Physics::FixedStep(float dt) {
    const bool anyBody = Rigidbody::instanceCount() > 0;
    // Nothing moves, nothing touches, nothing ends: the colliders are not even looked at (a collider
    // that is gone leaves the list when the next one is unregistered, or here once bodies exist).
    if (!anyBody && contacts_.empty()) return;
    std::erase_if(colliders_, [](auto& r) { return !r; });
    // Move bodies.
    bodies_.clear();
    if (anyBody)
        for (auto& r : colliders_)
            if (Collider* c = r.get())
                if (Rigidbody* b = c->attachedRigidbody();
                    b && std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end())
                    bodies_.push_back(b);
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic) continue;
        if (b->useGravity) b->velocity += gravity * dt;
        // Freezing masks a copy: the stored velocity keeps its frozen parts, including the gravity
        // gathered so far.
        Vec3 v = b->velocity;
        if (b->constraints & FreezePositionX) v.x = 0;
        if (b->constraints & FreezePositionY) v.y = 0;
        if (b->constraints & FreezePositionZ) v.z = 0;
        b->transform().setPosition(b->transform().position() + v * dt);
        Vec3 w = b->angularVelocity;
        if (b->constraints & FreezeRotationX) w.x = 0;
        if (b->constraints & FreezeRotationY) w.y = 0;
        if (b->constraints & FreezeRotationZ) w.z = 0;
        // The length of the angular velocity is the speed in radians per second and its direction
        // the axis. Multiplying from the left turns the body about world axes.
        float angle = math::Magnitude(w) * dt;
        if (angle > 0)
            b->transform().setRotation(math::AngleAxisRadians(angle, math::Normalized(w)) * b->transform().rotation());
    }
    // Contacts: pairs where at least one side has a rigid body.
    items_.clear();
    bool itemWithBody = false;
    for (auto& r : colliders_)
        if (Collider* c = r.get(); c && c->isActiveAndEnabled()) {
            Rigidbody* body = anyBody ? c->attachedRigidbody() : nullptr;
            itemWithBody = itemWithBody || body;
            items_.push_back({r, c->instanceId(), body, Bounds3{}});
        }
    now_.clear();
    if (itemWithBody) FindContacts(now_);
    // Old contacts alone are reason to go on, since their exit notices are still due.
    if (now_.empty() && contacts_.empty()) return;

    // Callbacks may touch the physics (register, unregister, even step): the notices work on lists of
    // their own. By instance id, for the colliders of pairs that ended.
    std::vector<Item> items = std::move(items_);
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    auto find = [&](uint64_t id) {
        auto it = std::lower_bound(items.begin(), items.end(), id,
                                   [](const Item& item, uint64_t v) { return item.id < v; });
        // An id that is not among this step's active colliders gives an empty reference, and send
        // then does nothing.
        return it != items.end() && it->id == id ? it->collider : Ref<Collider>();
    };
    auto notify = [&](uint64_t ida, uint64_t idb, int phase) {
        Ref<Collider> ra = find(ida);
        Ref<Collider> rb = find(idb);
        auto send = [&](Ref<Collider> self, Ref<Collider> other) {
            Collider* s = self.get();
            Collider* o = other.get();
            if (!s || !o) return;
            bool trigger = s->isTrigger || o->isTrigger;
            // Callbacks may add or remove components, so the loop runs over its own list of
            // references and checks both the component and the other collider again before each
            // call.
            std::vector<Ref<Component>> comps;
            for (auto& c : s->gameObject().components()) comps.emplace_back(c.get());
            Collision col{o, &o->gameObject(), Vec3(0.0f)};
            for (auto& cr : comps) {
                Component* c = cr.get();
                if (!c || !c->isActiveAndEnabled() || !other) continue;
                if (trigger) {
                    if (phase == 0) c->OnTriggerEnter(*o);
                    else if (phase == 1) c->OnTriggerStay(*o);
                    else c->OnTriggerExit(*o);
                } else {
                    if (phase == 0) c->OnCollisionEnter(col);
                    else if (phase == 1) c->OnCollisionStay(col);
                    else c->OnCollisionExit(col);
                }
            }
        };
        send(ra, rb);
        send(rb, ra);
    };
    std::vector<Pair> now = now_;
    std::vector<Pair> previous = std::move(contacts_);
    // Stored before any callback runs, so a step started from within one compares against the
    // current pairs.
    contacts_ = now;
    // Pairs in both lists stay, new ones enter, and missing ones exit afterwards. With previous
    // (1,2), (1,3) and now (1,2), (2,3): (1,2) stays, (2,3) enters, (1,3) exits. The binary
    // searches rely on both lists being sorted.
    for (auto& p : now)
        notify(p.first, p.second, std::binary_search(previous.begin(), previous.end(), p) ? 1 : 0);
    for (auto& p : previous)
        if (!std::binary_search(now.begin(), now.end(), p)) notify(p.first, p.second, 2);
    // If a step run by a callback has already refilled items_, that list is kept.
    if (items_.empty()) items_ = std::move(items);  // keeps the storage for the next step
}

void Physics::FindContacts(std::vector<Pair>& out) {
    for (Item& item : items_) item.bounds = item.collider->bounds();
    auto consider = [&](const Item& a, const Item& b) {
        if (!a.body && !b.body) return;
        // Colliders of the same body never touch each other.
        if (a.body && a.body == b.body) return;
        if (!Overlap(a.bounds, b.bounds)) return;
        // The smaller id goes first, so a pair looks the same in every step whatever order the
        // sweep met it in.
        out.push_back({std::min(a.id, b.id), std::max(a.id, b.id)});
    };
    // Sweep along x over boxes sorted by their low edge; a box only meets those that start before its
    // high edge. The margin keeps rounding from ever dropping a pair the exact test would take. Boxes
    // that are not plain (not finite, negative extents) are tried against every other box.
    sweep_.clear();
    odd_.clear();
    // A NaN edge would break the ordering the sort needs, and a negative extent would put the high
    // edge below the low one, so such boxes stay out of the sweep.
    for (uint32_t i = 0; i < items_.size(); ++i) (Finite(items_[i].bounds) ? sweep_ : odd_).push_back(i);
    auto low = [&](uint32_t i) { return items_[i].bounds.center.x - items_[i].bounds.extents.x; };
    auto high = [&](uint32_t i) { return items_[i].bounds.center.x + items_[i].bounds.extents.x; };
    float widest = 0;
    for (uint32_t i : sweep_) widest = std::max(widest, items_[i].bounds.extents.x);
    std::sort(sweep_.begin(), sweep_.end(), [&](uint32_t a, uint32_t b) { return low(a) < low(b); });
    for (size_t i = 0; i < sweep_.size(); ++i) {
        float hi = high(sweep_[i]);
        for (size_t j = i + 1; j < sweep_.size(); ++j) {
            float lo = low(sweep_[j]);
            // Later boxes start at least as far right, so the search for this one can end. With hi
            // 2, lo 2.5 and widest 1 the gap of 0.5 far exceeds the margin of 0.000075.
            if (lo - hi > 1e-5f * (1.0f + std::fabs(lo) + std::fabs(hi) + 2.0f * widest)) break;
            consider(items_[sweep_[i]], items_[sweep_[j]]);
        }
    }
    for (size_t k = 0; k < odd_.size(); ++k) {
        for (uint32_t i : sweep_) consider(items_[odd_[k]], items_[i]);
        // Starting at k + 1 tries each pair of odd boxes once and never a box against itself.
        for (size_t m = k + 1; m < odd_.size(); ++m) consider(items_[odd_[k]], items_[odd_[m]]);
    }
    // FixedStep looks pairs up by binary search, both now and as the previous list in the next
    // step.
    std::sort(out.begin(), out.end());
}

}  // namespace engine
