// Contacts between colliders: every pair of enabled colliders whose boxes overlap (edges touching count)
// and at least one of which rides on a rigid body (never two on the same body) is reported each fixed
// step, enter the first time, stay after, exit when it ends, to the components of both objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/physics.h"
#include "platform/runtime.h"

using namespace engine;

namespace {

using Event = std::tuple<std::string, uint64_t, uint64_t>;  // what, receiving object, other collider
std::vector<Event> g_events;

class ContactLog : public Behaviour {
  public:
    void Note(const char* what, Collider& other) {
        g_events.emplace_back(what, gameObject().instanceId(), other.instanceId());
    }
    void OnTriggerEnter(Collider& c) override { Note("enter", c); }
    void OnTriggerStay(Collider& c) override { Note("stay", c); }
    void OnTriggerExit(Collider& c) override { Note("exit", c); }
    void OnCollisionEnter(const Collision& c) override { Note("enter", *c.collider); }
    void OnCollisionStay(const Collision& c) override { Note("stay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Note("exit", *c.collider); }
};

bool Touch(const Bounds3& a, const Bounds3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.center[i] - b.center[i]) > a.extents[i] + b.extents[i]) return false;
    return true;
}

}  // namespace

// Boxes on a small integer grid (so edges often meet exactly), a few far out where rounding is
// coarse, some on bodies, two sharing one body, some switched off and on: every step the reported
// events must be exactly those of trying every pair.
TEST(PhysicsTest, ContactsMatchTryingEveryPair) {
    Runtime rt;
    rt.time().fixedDeltaTime = 1.0f / 60;  // one fixed step a frame
    std::mt19937 random(7);
    std::vector<BoxCollider*> boxes;
    std::vector<SceneObject*> movers;
    for (int i = 0; i < 24; ++i) {
        SceneObject* o = CreateObject("box" + std::to_string(i));
        o->AddComponent<ContactLog>();
        BoxCollider* box = o->AddComponent<BoxCollider>();
        box->size = Vec3(static_cast<float>(1 + i % 3), 1.0f, 1.0f);
        box->isTrigger = i % 4 == 0;
        if (i % 3 == 0) o->AddComponent<Rigidbody>()->isKinematic = true;
        boxes.push_back(box);
        movers.push_back(o);
    }
    // A second collider on a child of a body's object rides on the same body.
    SceneObject* child = CreateObject("child", &movers[0]->transform());
    child->AddComponent<ContactLog>();
    boxes.push_back(child->AddComponent<BoxCollider>());

    std::set<std::pair<uint64_t, uint64_t>> previous;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        for (SceneObject* o : movers) {
            bool far = o == movers[5] || o == movers[6] || o == movers[9];
            float base = far ? 30000.0f : 0.0f;
            auto coordinate = [&](int range) {
                return static_cast<float>(static_cast<int>(random() % range)) * 0.5f;
            };
            o->transform().setPosition({base + coordinate(17) - 4.0f, coordinate(3), coordinate(2)});
        }
        child->transform().setLocalPosition({static_cast<float>(random() % 3), 0, 0});
        for (BoxCollider* box : boxes)
            if (random() % 10 == 0) box->setEnabled(!box->enabled());

        // What trying every pair gives, in the order the contacts are reported.
        std::vector<std::pair<BoxCollider*, BoxCollider*>> now;
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                BoxCollider* x = boxes[a];
                BoxCollider* y = boxes[b];
                if (!x->isActiveAndEnabled() || !y->isActiveAndEnabled()) continue;
                Rigidbody* bx = x->attachedRigidbody();
                Rigidbody* by = y->attachedRigidbody();
                if ((!bx && !by) || bx == by) continue;
                if (!Touch(x->bounds(), y->bounds())) continue;
                if (y->instanceId() < x->instanceId()) std::swap(x, y);
                now.emplace_back(x, y);
            }
        std::sort(now.begin(), now.end(), [](auto& p, auto& q) {
            return std::make_pair(p.first->instanceId(), p.second->instanceId()) <
                   std::make_pair(q.first->instanceId(), q.second->instanceId());
        });
        std::vector<Event> expected;
        std::set<std::pair<uint64_t, uint64_t>> current;
        auto both = [&](const char* what, Collider* x, Collider* y) {
            expected.emplace_back(what, x->gameObject().instanceId(), y->instanceId());
            expected.emplace_back(what, y->gameObject().instanceId(), x->instanceId());
        };
        for (auto& [x, y] : now) {
            current.insert({x->instanceId(), y->instanceId()});
            both(previous.count({x->instanceId(), y->instanceId()}) ? "stay" : "enter", x, y);
        }
        // Ended pairs are told to both sides while both colliders are still on.
        for (auto& p : previous) {
            if (current.count(p)) continue;
            Collider* x = nullptr;
            Collider* y = nullptr;
            for (BoxCollider* box : boxes) {
                if (box->instanceId() == p.first) x = box;
                if (box->instanceId() == p.second) y = box;
            }
            if (x->isActiveAndEnabled() && y->isActiveAndEnabled()) both("exit", x, y);
        }
        previous = current;

        g_events.clear();
        rt.Step(1.0f / 60);
        ASSERT_EQ(g_events, expected);
    }
}

// With no rigid body anywhere nothing can touch, and a pair that touched stops when its body goes.
TEST(PhysicsTest, ContactsEndWhenTheLastBodyGoes) {
    Runtime rt;
    rt.time().fixedDeltaTime = 1.0f / 60;
    SceneObject* wall = CreateObject("wall");
    wall->AddComponent<BoxCollider>();
    wall->AddComponent<ContactLog>();
    SceneObject* ball = CreateObject("ball");
    ball->AddComponent<BoxCollider>();
    Rigidbody* body = ball->AddComponent<Rigidbody>();
    rt.Step(1.0f / 60);
    rt.Step(1.0f / 60);
    g_events.clear();
    Destroy(body);
    rt.Step(1.0f / 60);  // the body is still there during this frame's step
    rt.Step(1.0f / 60);
    std::vector<std::string> seen;
    for (auto& e : g_events) seen.push_back(std::get<0>(e));
    EXPECT_EQ(seen, (std::vector<std::string>{"stay", "exit"}));
    g_events.clear();
    rt.Step(1.0f / 60);
    EXPECT_TRUE(g_events.empty());
}
