// Colliders, rigid bodies and the physics step: trigger and collision enter / stay / exit between
// colliders (at least one of them on a rigid body), and ray casts for clicks.
#pragma once

#include <utility>
#include <vector>

#include "platform/component.h"

namespace engine {

class Rigidbody;

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    // The collider's box in world space (axis aligned, enclosing its rotated box).
    virtual Bounds3 bounds() const = 0;
    // Distance along the ray to the first hit, or a negative value.
    virtual float Raycast(const Ray& ray, float maxDistance) const = 0;
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    Bounds3 bounds() const override;
    float Raycast(const Ray& ray, float maxDistance) const override;
};

enum RigidbodyConstraints : unsigned {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;
    // Rigid bodies alive in the program: with none, no pair of colliders can touch.
    static size_t instanceCount();

    Vec3 velocity{0.0f};
    Vec3 angularVelocity{0.0f};  // radians per second
    bool isKinematic = false;
    bool useGravity = false;
    float mass = 1.0f;
    unsigned constraints = FreezeNone;
    void AddForce(Vec3 force) { velocity += force / (mass > 0 ? mass : 1.0f); }
    void MovePosition(Vec3 p) { transform().setPosition(p); }
};

struct Collision {
    Collider* collider = nullptr;  // the other collider
    SceneObject* gameObject = nullptr;
    Vec3 relativeVelocity{0.0f};
};

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
    Vec3 point{0.0f};
};

class Physics {
public:
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    void Register(Collider* c);
    void Unregister(Collider* c);
    // One fixed step: bodies move, then contacts are reported.
    void FixedStep(float dt);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e6f) const;
    size_t colliderCount() const { return colliders_.size(); }

private:
    using Pair = std::pair<uint64_t, uint64_t>;  // instance ids, smaller first
    struct Item {
        Ref<Collider> collider;
        uint64_t id;
        Rigidbody* body;
        Bounds3 bounds;
    };
    void FindContacts(std::vector<Pair>& out);

    std::vector<Ref<Collider>> colliders_;
    std::vector<Pair> contacts_;  // sorted
    // Scratch kept between steps so a step allocates nothing once warmed up.
    std::vector<Item> items_;
    std::vector<Rigidbody*> bodies_;
    std::vector<uint32_t> sweep_;
    std::vector<uint32_t> odd_;
    std::vector<Pair> now_;
};

}  // namespace engine
