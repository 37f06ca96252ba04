#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <map>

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
        Vec3 corner = center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        Vec3 w = Vec3(m * Vec4(corner, 1.0f));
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
    Vec3 far = Vec3(inv * Vec4(ray.origin + ray.direction * maxDistance, 1.0f));
    Vec3 d = far - o;  // parameter 0..1 spans maxDistance
    Vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tmin = 0.0f, tmax = 1.0f;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return -1.0f;
        } else {
            float t1 = (lo[a] - o[a]) / d[a], t2 = (hi[a] - o[a]) / d[a];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return -1.0f;
        }
    }
    return tmin * maxDistance;
}

void Physics::Register(Collider* c) {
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
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

void Physics::FixedStep(float dt) {
    std::erase_if(colliders_, [](auto& r) { return !r; });
    // Move bodies.
    std::vector<Rigidbody*> bodies;
    for (auto& r : colliders_)
        if (Collider* c = r.get())
            if (Rigidbody* b = c->attachedRigidbody(); b && std::find(bodies.begin(), bodies.end(), b) == bodies.end())
                bodies.push_back(b);
    for (Rigidbody* b : bodies) {
        if (b->isKinematic) continue;
        if (b->useGravity) b->velocity += gravity * dt;
        Vec3 v = b->velocity;
        if (b->constraints & FreezePositionX) v.x = 0;
        if (b->constraints & FreezePositionY) v.y = 0;
        if (b->constraints & FreezePositionZ) v.z = 0;
        b->transform().setPosition(b->transform().position() + v * dt);
        Vec3 w = b->angularVelocity;
        if (b->constraints & FreezeRotationX) w.x = 0;
        if (b->constraints & FreezeRotationY) w.y = 0;
        if (b->constraints & FreezeRotationZ) w.z = 0;
        float angle = math::Magnitude(w) * dt;
        if (angle > 0)
            b->transform().setRotation(glm::angleAxis(angle, math::Normalized(w)) * b->transform().rotation());
    }
    // Contacts: pairs where at least one side has a rigid body.
    struct Item {
        Ref<Collider> c;
        Bounds3 b;
        Rigidbody* body;
    };
    std::vector<Item> items;
    for (auto& r : colliders_)
        if (Collider* c = r.get(); c && c->isActiveAndEnabled()) items.push_back({r, c->bounds(), c->attachedRigidbody()});
    std::set<std::pair<uint64_t, uint64_t>> now;
    std::map<uint64_t, Ref<Collider>> byId;
    for (auto& it : items) byId[it.c->instanceId()] = it.c;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (!items[i].body && !items[j].body) continue;
            if (items[i].body && items[i].body == items[j].body) continue;
            if (!Overlap(items[i].b, items[j].b)) continue;
            uint64_t a = items[i].c->instanceId(), b = items[j].c->instanceId();
            now.insert({std::min(a, b), std::max(a, b)});
        }
    auto notify = [&](uint64_t ida, uint64_t idb, int phase) {
        Ref<Collider> ra = byId.count(ida) ? byId[ida] : Ref<Collider>();
        Ref<Collider> rb = byId.count(idb) ? byId[idb] : Ref<Collider>();
        auto send = [&](Ref<Collider> self, Ref<Collider> other) {
            Collider* s = self.get();
            Collider* o = other.get();
            if (!s || !o) return;
            bool trigger = s->isTrigger || o->isTrigger;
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
    auto previous = contacts_;
    contacts_ = now;
    for (auto& p : now) notify(p.first, p.second, previous.count(p) ? 1 : 0);
    for (auto& p : previous)
        if (!now.count(p)) notify(p.first, p.second, 2);
}

}  // namespace engine
