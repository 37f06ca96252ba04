// Scene lookups kept between calls (the main camera, the canvases that draw): each answer must follow
// every change that could alter it, including those no frame phase cares about (a tag, an enabled
// switch, a sorting order), and a runtime never sees another's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "support/fresh_engine.h"

using namespace engine;

namespace {

// FreshEngine is a base and the runtime a member, so the engine state is reset before rt is built,
// and rt is destroyed before the state is reset again. Making FreshEngine a member declared after
// rt would reverse both.
class KeptLookupTest : public ::testing::Test, private test_support::FreshEngine {
  protected:
    // The default tag makes the camera a candidate for Camera::main(); any other tag gives an
    // enabled camera that the lookup must pass over.
    Camera* AddCamera(const std::string& name, const std::string& tag = "MainCamera") {
        SceneObject* o = CreateObject(name);
        o->setTag(tag);
        return o->AddComponent<Camera>();
    }
    Runtime rt;
};

}  // namespace

TEST_F(KeptLookupTest, TheMainCameraFollowsTagsSwitchesActivityOrderAndDestruction) {
    Camera* first = AddCamera("first");
    Camera* second = AddCamera("second");
    Camera* untagged = AddCamera("untagged", "Untagged");
    SceneObject* holder = CreateObject("holder");

    // One step of the run: make alters the scene left by the steps before it, and expected is the
    // main camera from then on, null when no camera qualifies.
    struct Change {
        const char* what;
        std::function<void()> make;
        Camera* expected;
    };
    // The order matters, as the changes add up. The answer is the first camera in tree order that
    // is enabled, active and tagged. With first switched off, tagging the third camera changes
    // nothing because second still stands before it; deactivating second then passes the answer to
    // the third, and moving that one to index 0 later puts it ahead of second.
    const std::vector<Change> changes = {
        {"nothing changed", [] {}, first},
        {"the first camera switched off", [&] { first->setEnabled(false); }, second},
        {"the untagged camera tagged", [&] { untagged->gameObject().setTag("MainCamera"); }, second},
        {"the second object deactivated", [&] { second->gameObject().SetActive(false); }, untagged},
        {"the first camera switched on", [&] { first->setEnabled(true); }, first},
        {"the first camera's tag taken away", [&] { first->gameObject().setTag("Untagged"); }, untagged},
        {"the second object back", [&] { second->gameObject().SetActive(true); }, second},
        {"the untagged one moved first",
         [&] { untagged->transform().SetSiblingIndex(0); }, untagged},
        {"the camera destroyed", [&] { rt.DestroyImmediate(&untagged->gameObject()); }, second},
        {"the second camera under an inactive parent",
         [&] {
             // The camera's own switch stays on, but an inactive parent makes it inactive too. By
             // now first has lost its tag and the third camera is destroyed, so nothing is left to
             // find.
             holder->SetActive(false);
             second->transform().SetParent(&holder->transform());
         },
         nullptr},
    };
    for (const Change& change : changes) {
        change.make();
        // Asking after each change also leaves an answer behind for the next change to overturn.
        // Asking only at the end would not show a stale one.
        EXPECT_EQ(Camera::main(), change.expected) << change.what;
    }
}

TEST_F(KeptLookupTest, EachRuntimeKeepsItsOwnAnswer) {
    Camera* camera = AddCamera("camera");
    ASSERT_EQ(Camera::main(), camera);
    {
        Runtime other;  // current now, with nothing in it and nothing changed since the lookup
        EXPECT_EQ(Camera::main(), nullptr);
        // The object is created in whichever runtime is current, here the inner one, so this
        // camera must not become the answer for rt.
        Camera* its = AddCamera("its camera");
        EXPECT_EQ(Camera::main(), its);
    }
    // With the inner runtime gone rt is current again, and must give its own camera rather than
    // null or a pointer into the destroyed runtime.
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(KeptLookupTest, PressesFollowTheCanvasesThatDraw) {
    auto addCanvas = [&](const std::string& name, int* clicks) {
        SceneObject* o = CreateObject(name);
        Canvas* canvas = o->AddComponent<Canvas>();
        SceneObject* button = CreateObject(name + " button", &o->transform());
        // Stretched over its canvas, each button covers the tested point, so the order in which
        // the canvases draw decides which is hit.
        button->AddComponent<RectTransform>()->SetStretch();
        // The pointer is captured by value, since the parameter is gone when the click comes. The
        // counter it points to must outlive the button's last click.
        button->AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
        return canvas;
    };
    int lower = 0, upper = 0;
    Canvas* a = addCanvas("a", &lower);
    Canvas* b = addCanvas("b", &upper);
    // The middle of the 540 by 960 screen that the reset leaves.
    const Vec2 centre{270, 480};
    // A miss tests as false and is turned into a name here, so that hit.object is read only for a
    // real hit.
    auto hitName = [&] {
        UiHit hit = UiSystem::HitTest(centre);
        return hit ? hit.object->name() : std::string("none");
    };
    EXPECT_EQ(hitName(), "b button");  // the later canvas draws over the earlier
    b->setEnabled(false);
    EXPECT_EQ(hitName(), "a button");
    b->setEnabled(true);
    a->sortingOrder = 1;  // a plain field: no notice is given of it
    EXPECT_EQ(hitName(), "a button");
    a->gameObject().SetActive(false);
    EXPECT_EQ(hitName(), "b button");
    b->transform().SetParent(&a->transform());  // no longer a root canvas, and inactive with it
    EXPECT_EQ(hitName(), "none");

    a->gameObject().SetActive(true);
    // Hit tests raise no clicks, so both counters are still 0 and this tap alone accounts for the
    // one press expected on b.
    rt.input().Tap(centre);
    rt.Step(1.0f / 60);
    EXPECT_EQ(upper, 1);  // b's button is now drawn over a's, inside it
    EXPECT_EQ(lower, 0);
}

// The canvases that draw, as the draw list meets them, against a plain walk of the scene sorted by
// sorting order, after each of a run of changes to the tree, the scenes and the canvases.
TEST_F(KeptLookupTest, TheCanvasesThatDrawAreThoseAWalkOfTheSceneMeets) {
    // Each canvas gets an image because drawn() learns of canvases from the items they draw, while
    // walked() finds them with or without content.
    auto addCanvas = [&](const std::string& name, Transform* parent = nullptr) {
        SceneObject* o = CreateObject(name, parent);
        Canvas* canvas = o->AddComponent<Canvas>();
        SceneObject* image = CreateObject(name + " image", &o->transform());
        image->AddComponent<RectTransform>();
        image->AddComponent<Image>();
        return canvas;
    };
    // Collapses neighbouring items of one canvas into a single entry. A canvas whose items were
    // split by another's would appear twice and fail the comparison.
    auto drawn = [] {
        std::vector<Canvas*> out;
        for (const UiDrawItem& item : UiSystem::DrawList())
            if (out.empty() || out.back() != item.canvas) out.push_back(item.canvas);
        return out;
    };
    auto walked = [&] {
        std::vector<Canvas*> out;
        rt.ForEachActiveObjectUntil([&](SceneObject& o) {
            // Looks at every component rather than the first canvas found, because one object may
            // carry two, as c's does later.
            for (auto& c : o.components())
                if (auto* canvas = dynamic_cast<Canvas*>(c.get()))
                    if (canvas->enabled() && canvas->isRootCanvas()) out.push_back(canvas);
            // False keeps the walk going, so every active object is visited.
            return false;
        });
        // The sort has to be stable: canvases with equal sorting orders must stay in the tree
        // order the walk met them in.
        std::stable_sort(out.begin(), out.end(),
                         [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        return out;
    };
    Canvas* a = addCanvas("a");
    Canvas* b = addCanvas("b");
    SceneObject* holder = CreateObject("holder");
    Canvas* c = addCanvas("c", &holder->transform());
    Canvas* second = nullptr;
    // The steps share one scene and must run in this order: second is null until its own step sets
    // it, and the lambdas capture by reference so that later steps see the value.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"as made", [] {}},
        {"a after b among the roots", [&] { a->transform().SetAsLastSibling(); }},
        {"the holder first", [&] { holder->transform().SetSiblingIndex(0); }},
        {"b kept across scenes", [&] { DontDestroyOnLoad(b->gameObject()); }},
        {"a second canvas on c's object", [&] { second = c->gameObject().AddComponent<Canvas>(); }},
        {"c's first canvas off", [&] { c->setEnabled(false); }},
        {"the holder inactive", [&] { holder->SetActive(false); }},
        {"the holder active, a sorted last", [&] {
             holder->SetActive(true);
             a->sortingOrder = 2;
         }},
        {"a under the holder", [&] { a->transform().SetParent(&holder->transform()); }},
        {"b's canvas destroyed", [&] {
             // Destroy takes effect at the end of a frame, so a step has to pass before the canvas
             // is gone from the scene.
             Destroy(b);
             rt.Step(1.0f / 60);
         }},
        {"the second canvas's object destroyed", [&] {
             // This is also c's object, so both canvases go with it. What still draws is a, now
             // under the holder.
             Destroy(&second->gameObject());
             rt.Step(1.0f / 60);
         }},
        {"a new root canvas", [&] { addCanvas("d"); }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        const std::vector<Canvas*> want = walked();
        EXPECT_EQ(drawn(), want);
        // Two empty lists would compare equal, so this keeps a step from passing with nothing
        // drawn.
        EXPECT_FALSE(want.empty());
    }
}
