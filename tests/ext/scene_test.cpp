// Transform, scene-object and component helpers over a small hierarchy in a live runtime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/scene_object_ext.h"
#include "ext/transform_ext.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/runtime.h"

using namespace CorvaneExtensionMethods;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

namespace {

// Builds small object trees in a live runtime and checks what the scene-object, transform and
// component helpers return or change. Objects come from Make, which hangs them under a parent by
// pointer, so the order of the Make calls sets the sibling order that the search tests rely on.
// Results are mostly compared by pointer, because several objects share a name on purpose. gtest
// makes a new fixture for each test, so the runtime is ready before the body creates its first
// object. Deferred work, such as destruction, needs a step of that runtime before it shows.
class SceneTest : public ::testing::Test {
  protected:
    // Builds a named object under `parent` (a root when none).
    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr,
                      Vec3 localPosition = Vec3(0.0f)) {
        SceneObject* o = engine::CreateObject(name, parent ? &parent->transform() : nullptr);
        // The position is relative to the parent: local x 0.5 under a parent at x 100 ends up at
        // world x 100.5.
        o->transform().setLocalPosition(localPosition);
        return o;
    }
    // Keeps the order of the input, so a comparison checks search order as well as content. Each
    // pointer is dereferenced, so the list must hold no nulls.
    static std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
        std::vector<std::string> out;
        for (auto* o : objects) out.push_back(o->name());
        return out;
    }
    // Compares by component with a small absolute tolerance, since positions and directions that
    // went through a rotation are rarely exact.
    static void ExpectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    // As a fixture member it outlives the locals of a test body, so Ref handles and log captures
    // are destroyed while the runtime still exists.
    engine::Runtime rt;
};

// An empty component type that no helper attaches unasked, so a new object is known to start
// without one.
class Marker : public engine::Behaviour {};

}  // namespace

// The expected order is neither plain breadth-first nor plain depth-first: all direct children are
// compared first, then the search enters each child in turn. Breadth-first would return the Target
// under B, and depth-first would return the Near under A.
TEST_F(SceneTest, FindDeepChildTriesEachLevelBeforeGoingDeeper) {
    // root
    //   A            (A/X/Target lies deeper than B/Target, but A is searched first)
    //     X
    //       Target   <- found: children of A, then of X, before B
    //   B
    //     Target
    //   Near         <- a direct child wins over every grandchild
    SceneObject* root = Make("root");
    SceneObject* a = Make("A", root);
    SceneObject* x = Make("X", a);
    SceneObject* deep = Make("Target", x);
    SceneObject* b = Make("B", root);
    Make("Target", b);
    Make("Near", root);
    // A second Near one level down, inside the branch that is entered first. It must lose to the
    // direct child of root.
    Make("Near", a);

    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "Target"), &deep->transform());
    // Neither Near pointer was kept, so the parent tells which of the two was found.
    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "Near")->parent(), &root->transform());
    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "root"), nullptr);  // itself is not a child
    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "missing"), nullptr);

    // Paths: every sibling of a shared name is tried, and a path may also start below the top.
    SceneObject* p1 = Make("P", root);
    // Only this second P gets a Q. A lookup that gave up after the first P would return null for
    // "P/Q".
    SceneObject* p2 = Make("P", root);
    SceneObject* q = Make("Q", p2);
    (void)p1;
    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "P/Q"), &q->transform());
    // X is not a direct child of root, so the path matches only when the search restarts it from
    // A.
    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "X/Target"), &deep->transform());
    // Both names exist, but as siblings; each step of a path has to be a child of the step before.
    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "A/B"), nullptr);
    // A separator with no names around it yields null, not the starting transform.
    EXPECT_EQ(TransformExt::FindDeepChild(root->transform(), "/"), nullptr);
}

TEST_F(SceneTest, GetClosestTransformKeepsTheFirstOfEqualDistances) {
    SceneObject* parent = Make("parent", nullptr, {100, 0, 0});
    SceneObject* source = Make("source");
    SceneObject* left = Make("left", nullptr, {-2, 0, 0});
    SceneObject* right = Make("right", nullptr, {2, 0, 0});
    SceneObject* far = Make("far", nullptr, {5, 0, 0});
    // World x is 100.5 while local x is 0.5, so the two distance modes disagree about this object.
    SceneObject* child = Make("child", parent, {0.5f, 0, 0});  // far in world space, near locally

    // Distances from the source are 5, 2 and 2. Left replaces far, and right, being equal and not
    // nearer, does not replace left.
    std::vector<Transform*> list{&far->transform(), &left->transform(), &right->transform()};
    EXPECT_EQ(TransformExt::GetClosestTransform<Transform>(source->transform(), list, false),
              &left->transform());
    // Swapping the tied pair swaps the winner, which shows that list order decides a tie.
    std::vector<Transform*> reversed{&right->transform(), &left->transform()};
    EXPECT_EQ(TransformExt::GetClosestTransform<Transform>(source->transform(), reversed, false),
              &right->transform());

    // In world space left wins with 2 against 100.5; in local space child wins with 0.5 against 2.
    // The list holds scene objects, yet the result is a transform.
    std::vector<SceneObject*> objects{left, child};
    EXPECT_EQ(TransformExt::GetClosestTransform<SceneObject>(source->transform(), objects, false),
              &left->transform());
    EXPECT_EQ(TransformExt::GetClosestTransform<SceneObject>(source->transform(), objects, true),
              &child->transform());
    // An empty list gives null, so callers must check the result before using it.
    EXPECT_EQ(
        TransformExt::GetClosestTransform<Transform>(source->transform(), std::vector<Transform*>{}, false),
        nullptr);
}

TEST_F(SceneTest, ResetsAndLocalPositionParts) {
    SceneObject* parent = Make("parent", nullptr, {3, 4, 5});
    // Turning the parent as well as moving it makes a world reset and a local reset give different
    // results.
    parent->transform().setLocalEulerAngles({0, 90, 0});
    SceneObject* child = Make("child", parent, {1, 1, 1});
    child->transform().setLocalScale({2, 2, 2});

    // This reset works in world space: the child lands on the world origin unrotated, although its
    // parent is moved and turned.
    TransformExt::ResetTransform(child->transform());
    ExpectNear(child->transform().position(), {0, 0, 0});
    EXPECT_NEAR(engine::math::Angle(child->transform().rotation(), engine::math::Identity()), 0.0f, 1e-3f);
    ExpectNear(child->transform().localScale(), {1, 1, 1});

    // Zero in local space puts the child on its parent, so its world position becomes (3, 4, 5).
    TransformExt::ResetLocalTransform(child->transform());
    ExpectNear(child->transform().localPosition(), {0, 0, 0});
    ExpectNear(child->transform().position(), {3, 4, 5});

    // Each setter must leave the other two parts alone. If one of them cleared its neighbours, the
    // values set before it would be lost from the final (7, 8, 9).
    TransformExt::SetLocalPositionX(child->transform(), 7);
    TransformExt::SetLocalPositionY(child->transform(), 8);
    TransformExt::SetLocalPositionZ(child->transform(), 9);
    ExpectNear(child->transform().localPosition(), {7, 8, 9});
}

TEST_F(SceneTest, LookRotationsTowardsAndAwayFromATarget) {
    SceneObject* self = Make("self", nullptr, {0, 0, 0});
    SceneObject* target = Make("target", nullptr, {0, 0, 5});
    Transform& t = self->transform();

    // Applying the rotation to the forward vector compares directions; comparing quaternions
    // directly would trip over q and -q being the same rotation.
    ExpectNear(TransformExt::GetLookAtRotation(t, target->transform()) * engine::math::Forward(), {0, 0, 1});
    ExpectNear(TransformExt::GetLookAwayFromRotation(t, Vec3(3, 0, 0)) * engine::math::Forward(), {-1, 0, 0});
    // The Get variants only return a rotation, while this call turns the transform itself.
    TransformExt::LookAwayFrom(t, target->transform());
    ExpectNear(t.forward(), {0, 0, -1});
    // Starts from the reversed facing left by LookAwayFrom, so passing needs a real half turn.
    TransformExt::LookTo(t, *target);
    ExpectNear(t.forward(), {0, 0, 1});
}

TEST_F(SceneTest, ChildrenAreListedAndDestroyedAtTheEndOfTheFrame) {
    SceneObject* root = Make("root");
    SceneObject* a = Make("a", root);
    SceneObject* b = Make("b", root);
    // A grandchild, there to show that GetAllChildren stops at direct children and that
    // IsChildOfOrSameAs looks further up than one parent.
    Make("a1", a);
    EXPECT_EQ(TransformExt::GetAllChildren(root->transform()),
              (std::vector<Transform*>{&a->transform(), &b->transform()}));
    EXPECT_TRUE(TransformExt::IsChildOfOrSameAs(root->transform(), root->transform()));
    EXPECT_TRUE(TransformExt::IsChildOfOrSameAs(*TransformExt::FindDeepChild(root->transform(), "a1"),
                                                root->transform()));
    EXPECT_FALSE(TransformExt::IsChildOfOrSameAs(a->transform(), b->transform()));

    // The handles turn false once their objects are gone. The raw pointers a and b give no such
    // sign and must not be dereferenced after the step.
    engine::Ref<SceneObject> ra(a), rb(b);
    TransformExt::DestroyChildren(root->transform());
    EXPECT_TRUE(ra);  // still there until the frame ends
    rt.Step(1.0f / 60);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(SceneTest, ChildSearchesStartWithTheObjectItself) {
    // X (layer 4, tagged)        candidates in order: X, X, Y, inner, X
    //   X (inactive)
    //     Y
    //   inner
    //     X
    SceneObject* root = Make("X");
    root->setLayer(4);
    root->setTag("Enemy");
    SceneObject* hidden = Make("X", root);
    // Inactive objects and everything below them still take part in the searches: both hidden and
    // y are expected in results.
    hidden->SetActive(false);
    SceneObject* y = Make("Y", hidden);
    y->setLayer(4);
    y->setTag("Enemy");
    SceneObject* inner = Make("inner", root);
    SceneObject* last = Make("X", inner);
    // If an unknown layer name were looked up as -1 and compared directly, this object would match
    // it.
    last->setLayer(-1);

    EXPECT_EQ(SceneObjectExt::FindChildWithName(*root, "X"), root);
    // The name of inner itself does not match, so the search moves on to its child.
    EXPECT_EQ(SceneObjectExt::FindChildWithName(*inner, "X"), last);
    EXPECT_EQ(SceneObjectExt::FindChildWithName(*root, "x"), nullptr);  // names are case-sensitive
    EXPECT_EQ(SceneObjectExt::FindChildWithTag(*hidden, "Enemy"), y);
    EXPECT_EQ(SceneObjectExt::FindChildWithLayer(*inner, 4), nullptr);

    // Parents come before their children and one branch is finished before the next, hence hidden
    // before last.
    EXPECT_EQ(SceneObjectExt::FindChildrenWithName(*root, "X"),
              (std::vector<SceneObject*>{root, hidden, last}));
    EXPECT_EQ(Names(SceneObjectExt::FindChildrenWithTag(*root, "Enemy")),
              (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(SceneObjectExt::FindChildrenWithLayer(*root, 4), (std::vector<SceneObject*>{root, y}));
    // "Water" names layer 4 in this setup, so the overload taking a name must agree with the one
    // taking a number.
    EXPECT_EQ(SceneObjectExt::FindChildrenWithLayer(*root, "Water"), (std::vector<SceneObject*>{root, y}));
    EXPECT_EQ(SceneObjectExt::FindChildWithLayer(*root, "Default"), hidden);
    // An unknown layer name matches nothing, not even an object on an out-of-range layer.
    EXPECT_EQ(SceneObjectExt::FindChildWithLayer(*root, "NoSuchLayer"), nullptr);
    EXPECT_TRUE(SceneObjectExt::FindChildrenWithLayer(*root, "NoSuchLayer").empty());
}

TEST_F(SceneTest, ComponentsByType) {
    SceneObject* o = Make("holder");
    EXPECT_FALSE(SceneObjectExt::HasComponent<Marker>(*o));
    Marker* added = SceneObjectExt::GetOrAddComponent<Marker>(*o);
    ASSERT_NE(added, nullptr);
    // Called through the component this time. It must find the existing Marker on the same object,
    // and the count of one confirms that nothing was added.
    EXPECT_EQ(ComponentExt::GetOrAddComponent<Marker>(*added), added);
    EXPECT_EQ(o->GetComponents<Marker>().size(), 1u);
    EXPECT_TRUE(TransformExt::HasComponent<Marker>(o->transform()));

    LogCapture log;
    int calls = 0;
    // The callback adds 1 only when it receives the very component that was added. A final count
    // of 1 therefore also shows that the callback for the missing collider did not run.
    EXPECT_EQ(SceneObjectExt::GetComponentRequired<Marker>(*o, [&](Marker& m) { calls += &m == added; }),
              added);
    EXPECT_EQ(
        SceneObjectExt::GetComponentRequired<engine::BoxCollider>(*o, [&](engine::BoxCollider&) { ++calls; }),
        nullptr);
    EXPECT_EQ(calls, 1);
    // The capture spans both lookups, so a single line means that the successful one logged
    // nothing.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "Could not find BoxCollider on holder");
}

TEST_F(SceneTest, TriggerRunsTheEventListOrWarnsWhenItIsMissing) {
    SceneObject* o = Make("button");
    std::vector<std::string> calls;
    engine::UiEvent<> plain;
    plain.AddListener([&] { calls.push_back("first"); });
    plain.AddListener([&] { calls.push_back("second"); });
    engine::UiEvent<int> withData;
    withData.AddListener([&](int v) { calls.push_back(std::to_string(v)); });

    LogCapture log;
    SceneObjectExt::Trigger(*o, &plain);
    SceneObjectExt::Trigger(*o, &withData, 42);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "42"}));
    EXPECT_TRUE(log.lines().empty());

    SceneObjectExt::Trigger(*o, nullptr);
    // nullptr carries no event type to deduce from, so the data type is spelled out.
    SceneObjectExt::Trigger<int>(*o, nullptr, 42);
    // An assertion that ends the test here, because the checks after it index into the captured
    // lines.
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_NE(log.lines()[0].text.find("button"), std::string::npos);
    // With data, the warning must name the object, the data type and the value that was not
    // delivered.
    for (const char* part : {"button", "int", "42"})
        EXPECT_NE(log.lines()[1].text.find(part), std::string::npos) << part;
}
