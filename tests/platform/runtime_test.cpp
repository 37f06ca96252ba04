// The object model and frame loop: lifecycle order, handles, destruction, scenes, routines, clicks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefab.h"
#include "platform/runtime.h"

using namespace engine;

namespace {
// Shared by all probes, in the order their callbacks run. It outlives a single test, so the
// fixture empties it before each one.
std::vector<std::string> g_events;

// Records its callbacks as the tag and the callback's name, so a test can compare the order of
// calls across several objects as one list.
class Probe : public Behaviour {
public:
    // Read at the moment of each callback, so it has to be set before Awake to show up in the
    // first entry.
    std::string tag = "p";
    void Awake() override { g_events.push_back(tag + ".Awake"); }
    void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
    void Start() override { g_events.push_back(tag + ".Start"); }
    void Update() override { g_events.push_back(tag + ".Update"); }
    void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
};

// The test framework builds a new fixture for each test, so each has its own runtime. The runtime
// is a member and is therefore destroyed after the locals of the test body.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Runtime rt;
};

// On an active object the probe wakes when the scope closes at the return, so Awake and OnEnable
// are already in the log when the caller goes on.
Probe* AddProbe(SceneObject* o, const std::string& tag) {
    ConstructionScope scope;  // set the tag before Awake, as a template would
    auto* p = o->AddComponent<Probe>();
    p->tag = tag;
    return p;
}
}  // namespace

TEST_F(RuntimeTest, LifecycleOrderAcrossFrames) {
    SceneObject* o = CreateObject("a");
    AddProbe(o, "a");
    // Waking needs no frame, whereas Start waits for the step below and runs just before the first
    // Update.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_events.clear();
    rt.Step(1.0f / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    g_events.clear();
    // OnDisable comes at once, and the step while inactive adds nothing. Turning the object on
    // again gives OnEnable alone, without a second Awake.
    o->SetActive(false);
    rt.Step(1.0f / 60);
    o->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(RuntimeTest, AwakeWaitsForActivationAndStartForTheNextFrame) {
    SceneObject* parent = CreateObject("parent");
    parent->SetActive(false);
    SceneObject* child = CreateObject("child", &parent->transform());
    // The child is active itself but its parent is not, and that is enough to hold back Awake,
    // through a whole frame too.
    AddProbe(child, "c");
    EXPECT_TRUE(g_events.empty());
    rt.Step(0.016f);
    EXPECT_TRUE(g_events.empty());
    // Wakes the child within the call, before any step; Start is not in the list yet.
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(RuntimeTest, DisabledBehaviourAwakesButIsNotEnabled) {
    SceneObject* o = CreateObject("a");
    Probe* p;
    {
        ConstructionScope scope;
        p = o->AddComponent<Probe>();
        // Switched off before the scope closes. Without the scope the component would have been
        // enabled inside AddComponent.
        p->setEnabled(false);
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake"}));
    rt.Step(0.016f);
    EXPECT_EQ(g_events.size(), 1u);
    p->setEnabled(true);
    rt.Step(0.016f);
    // Enabling gives the OnEnable that was held back, and the next step gives Start ahead of the
    // first Update. Awake is not repeated.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(RuntimeTest, DestroyWaitsForEndOfFrameAndRefsTurnNull) {
    SceneObject* o = CreateObject("a");
    SceneObject* child = CreateObject("b", &o->transform());
    AddProbe(o, "a");
    AddProbe(child, "b");
    // One handle for the destroyed object, one for its child and one for its component, since all
    // three have to turn null together.
    Ref<SceneObject> ro(o), rc(child);
    Ref<Probe> rp(o->GetComponent<Probe>());
    g_events.clear();
    // Only asks for the destruction: the handles stay valid until the step has run its frame.
    Destroy(o);
    EXPECT_TRUE(ro);
    EXPECT_TRUE(rp);
    rt.Step(0.016f);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rp);
    EXPECT_TRUE(rp == nullptr);
    // Children first; OnDisable before OnDestroy. The destroyed object still updated this frame.
    std::vector<std::string> tail(g_events.end() - 4, g_events.end());
    // The step first logs the frame callbacks of both probes, so only the last four entries are
    // compared.
    EXPECT_EQ(tail, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(RuntimeTest, HandleNeverRevivesWhenSlotIsReused) {
    SceneObject* o = CreateObject("a");
    Ref<SceneObject> old(o);
    // Takes effect at once, with no step between.
    DestroyImmediate(o);
    EXPECT_FALSE(old);
    std::vector<Ref<SceneObject>> fresh;
    // Twenty new objects give the freed slot every chance to be taken again. A handle that went by
    // the slot alone would then point at one of them.
    for (int i = 0; i < 20; ++i) fresh.emplace_back(CreateObject("n"));
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

TEST_F(RuntimeTest, DestroyInsideUpdateIsSafe) {
    struct Killer : Behaviour {
        // The component destroys its own object while its Update is still running, so nothing that
        // uses its members may follow this call.
        void Update() override { DestroyImmediate(&gameObject()); }
    };
    SceneObject* o = CreateObject("a");
    o->AddComponent<Killer>();
    // Another object in the same frame, so the walk over behaviours has something to go on to
    // after the removal.
    AddProbe(CreateObject("b"), "b");
    Ref<SceneObject> ro(o);
    rt.Step(0.016f);
    // A second frame goes over the behaviours again after one has dropped out.
    rt.Step(0.016f);
    EXPECT_FALSE(ro);
}

TEST_F(RuntimeTest, SceneReloadKeepsSurvivors) {
    int built = 0;
    // The builder counts its runs through a reference, so the check below can tell a real rebuild
    // from a scene that was left standing.
    rt.RegisterScene(0, "boot", [&](Scene&) {
        ++built;
        AddProbe(CreateObject("scene-object"), "s");
    });
    SceneManager::LoadScene(0);
    rt.Step(0.016f);
    // Made after the first load, so the second load would sweep it away if it were not marked to
    // survive.
    SceneObject* keeper = CreateObject("keeper");
    DontDestroyOnLoad(*keeper);
    Ref<SceneObject> survivor(keeper);
    Ref<SceneObject> sceneObj(rt.Find("scene-object"));
    ASSERT_TRUE(sceneObj);
    SceneManager::LoadScene(0);
    rt.Step(0.016f);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(survivor);
    EXPECT_FALSE(sceneObj);
    // The name is found again but on a new object, since the handle to the old one has just been
    // seen to be null.
    EXPECT_NE(rt.Find("scene-object"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
}

TEST_F(RuntimeTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    rt.RegisterScene(1, "game", [&](Scene&) { CreateObject("game-root"); });
    auto op = SceneManager::LoadSceneAsync(1);
    // Set before the first step, so the load has no frame in which it could finish.
    op->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i) rt.Step(0.016f);
    // Ten frames pass and progress stays at 0.9. The scene's builder has not run either, as its
    // root cannot be found.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(rt.Find("game-root"), nullptr);
    op->allowSceneActivation = true;
    // One frame after permission is enough to build the scene and report it done.
    rt.Step(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(rt.Find("game-root"), nullptr);
}

namespace {
// Counts one hit when its wait is over. The counter belongs to the test and has to be set before
// the routine gets that far, because it is used without a null check.
struct Waiter : Behaviour {
    int* hits = nullptr;
    float seconds = 1.0f;
    bool realtime = false;
    // The type awaited picks the clock: game time, which the time scale affects, or real time,
    // which it does not. The routine uses the members of its component while it runs.
    Routine Wait() {
        if (realtime)
            co_await WaitForSecondsRealtime{seconds};
        else
            co_await WaitForSeconds{seconds};
        ++*hits;
    }
};
}  // namespace

TEST_F(RuntimeTest, RoutineWaitsGameTimeAndStopsWithItsObject) {
    int hits = 0;
    SceneObject* o = CreateObject("w");
    auto* w = o->AddComponent<Waiter>();
    w->hits = &hits;
    w->StartRoutine(w->Wait());
    rt.Advance(0.5f);
    EXPECT_EQ(hits, 0);
    // 1.05 seconds in all, past the wait of one second.
    rt.Advance(0.55f);
    EXPECT_EQ(hits, 1);

    w->StartRoutine(w->Wait());
    rt.Advance(0.5f);
    // Turning the object off ends the routine, and turning it on does not bring it back. Otherwise
    // the second hit would come during the next advance, at 1.5 seconds in all.
    o->SetActive(false);
    o->SetActive(true);
    rt.Advance(1.0f);
    EXPECT_EQ(hits, 1);
    // The routine is gone from the runtime, not merely waiting for ever.
    EXPECT_EQ(rt.runningRoutineCount(), 0u);
}

TEST_F(RuntimeTest, ScaledAndUnscaledTime) {
    int game = 0, real = 0;
    SceneObject* o = CreateObject("w");
    auto* a = o->AddComponent<Waiter>();
    a->hits = &game;
    auto* b = o->AddComponent<Waiter>();
    b->hits = &real;
    b->realtime = true;
    // Set before either routine starts, so the game-time wait makes no progress at all.
    Time::setTimeScale(0.0f);
    a->StartRoutine(a->Wait());
    b->StartRoutine(b->Wait());
    // More than the one second both wait for, so the real-time one ends and the other cannot.
    rt.Advance(1.1f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 1.1f, 1e-3f);
}

TEST_F(RuntimeTest, ZeroDelayRoutineResumesNextFrameNotAtOnce) {
    int hits = 0;
    auto* w = CreateObject("w")->AddComponent<Waiter>();
    w->hits = &hits;
    w->seconds = 0;
    w->StartRoutine(w->Wait());
    // A wait of zero still gives way: StartRoutine returns before the line after the await has
    // run.
    EXPECT_EQ(hits, 0);
    rt.Step(0.016f);
    EXPECT_EQ(hits, 1);
}

TEST_F(RuntimeTest, InstantiateBuildsTemplateBeforeAwake) {
    PrefabRegistry::Register("probe-template", [](SceneObject& root) {
        auto* p = root.AddComponent<Probe>();
        p->tag = "t";  // authored value, visible in Awake
        CreateObject("child", &root.transform());
    });
    SceneObject* o = Instantiate("probe-template", Vec3(1, 2, 3), math::Identity());
    ASSERT_NE(o, nullptr);
    // The tag given by the template is in the first entry, so Awake ran after the builder had set
    // it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(o->transform().childCount(), 1);
    // Has to exist before the call whose warning it is to count.
    LogCapture log;
    // An unknown name gives null and one warning.
    EXPECT_EQ(Instantiate("no-such-template"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(RuntimeTest, ReparentKeepsOrResetsWorldPose) {
    SceneObject* a = CreateObject("a");
    a->transform().setPosition({10, 0, 0});
    a->transform().setRotation(math::Euler(0, 90, 0));
    SceneObject* b = CreateObject("b");
    b->transform().setPosition({1, 2, 3});
    // With true the world pose is kept: b stays at (1, 2, 3) although its new parent stands at
    // (10, 0, 0) and is turned.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_NEAR(b->transform().position().x, 1, 1e-4);
    EXPECT_NEAR(b->transform().position().z, 3, 1e-4);
    SceneObject* c = CreateObject("c");
    c->transform().setLocalPosition({0, 0, 1});
    // With false the local pose is kept, so the object moves in the world: the parent's x of 10
    // plus 1 gives 11.
    c->transform().SetParent(&a->transform(), false);
    // Local (0,0,1) under a parent turned 90 degrees: world +x.
    EXPECT_NEAR(c->transform().position().x, 11, 1e-4);
    EXPECT_NEAR(c->transform().position().z, 0, 1e-4);
}

// World values read once follow every later change above them: each step below reads the grandchild's
// world pose first, then changes the chain, and the pose must be what the local values give.
TEST_F(RuntimeTest, WorldPoseFollowsEveryChangeAbove) {
    SceneObject* root = CreateObject("root");
    SceneObject* mid = CreateObject("mid", &root->transform());
    SceneObject* leaf = CreateObject("leaf", &mid->transform());
    SceneObject* other = CreateObject("other");
    other->transform().setPosition({0, 0, 100});
    leaf->transform().setLocalPosition({0, 0, 1});
    Transform& r = root->transform();
    Transform& m = mid->transform();
    Transform& l = leaf->transform();
    // Works the leaf's world position out from local values, from the top down. It asks for the
    // parents on each call, so it follows mid when a step puts it under another object; a shorter
    // chain gives null entries, which are skipped.
    auto expected = [&] {
        Mat4 w(1.0f);
        for (Transform* t : {l.parent() ? l.parent()->parent() : nullptr, l.parent(), &l}) {
            if (!t) continue;
            // Scale acts first, then rotation, then translation, and each level is applied before
            // the one above it.
            w = w * glm::translate(Mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                glm::scale(Mat4(1.0f), t->localScale());
        }
        return Vec3(w * Vec4(0, 0, 0, 1));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"root moves", [&] { r.setLocalPosition({5, 0, 0}); }},
        {"root turns", [&] { r.setLocalEulerAngles({0, 90, 0}); }},
        {"root turns again", [&] { r.Rotate({0, 90, 0}); }},
        {"mid grows", [&] { m.setLocalScale({2, 2, 2}); }},
        {"mid set in world", [&] { m.setPosition({1, 1, 1}); }},
        {"mid turned in world", [&] { m.setRotation(math::Euler(0, 45, 0)); }},
        {"mid written again where it stands",
         [&] {
             // A world position written back goes through the parent's transform, so it takes
             // another path than the two local values below.
             m.setPosition(m.position());
             m.setLocalRotation(m.localRotation());
             m.setLocalScale(m.localScale());
         }},
        {"leaf written again, then moved", [&] {
             // The first write changes nothing and the second does; having passed over the first
             // must not make the leaf miss the second.
             l.setLocalPosition(l.localPosition());
             l.setLocalPosition({0, 2, 1});
         }},
        {"mid under another", [&] { m.SetParent(&other->transform(), false); }},
        {"the other moves", [&] { other->transform().setLocalPosition({0, 3, 100}); }},
        {"mid back, world kept", [&] { m.SetParent(&r, true); }},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        (void)l.position(), (void)l.rotation(), (void)l.worldToLocalMatrix();
        change();
        // Taken after the change and from local values, so a world value kept from before the
        // change cannot slip into it.
        const Vec3 want = expected();
        EXPECT_NEAR(glm::distance(l.position(), want), 0.0f, 1e-4f);
        // The leaf's own origin in world space must come back as local zero, which checks the
        // inverse matrix as well.
        EXPECT_NEAR(glm::distance(l.InverseTransformPoint(want), Vec3(0)), 0.0f, 1e-4f);
        // One step doubles mid's scale, so the matrix gives a direction that is too long. Dividing
        // by the length of its third column takes the scale out again.
        EXPECT_NEAR(glm::distance(l.forward(), Vec3(l.localToWorldMatrix() * Vec4(math::Forward(), 0.0f)) /
                                                   glm::length(Vec3(l.localToWorldMatrix()[2]))),
                    0.0f, 1e-4f);
    }
}

// A world stamp read alone (nothing else of the leaf's world values read in between) moves on with every
// change above, however far up, and stays while the chain is only written again with what it holds.
TEST_F(RuntimeTest, WorldStampMovesOnWithEveryChangeAbove) {
    SceneObject* root = CreateObject("root");
    SceneObject* mid = CreateObject("mid", &root->transform());
    SceneObject* leaf = CreateObject("leaf", &mid->transform());
    SceneObject* other = CreateObject("other");
    Transform& r = root->transform();
    Transform& m = mid->transform();
    Transform& l = leaf->transform();
    // The flag says whether the leaf's stamp has to change in that step. The steps build on each
    // other, so their order matters: the last one expects no change because mid has gone back
    // under root by then.
    const std::vector<std::tuple<const char*, bool, std::function<void()>>> steps = {
        {"root moves", true, [&] { r.setLocalPosition({5, 0, 0}); }},
        {"root turns", true, [&] { r.Rotate({0, 90, 0}); }},
        {"root grows", true, [&] { r.setLocalScale({2, 2, 2}); }},
        {"mid moves", true, [&] { m.setLocalPosition({0, 1, 0}); }},
        {"leaf turns", true, [&] { l.setLocalEulerAngles({10, 0, 0}); }},
        {"root moves after mid was read", true,
         [&] {
             (void)m.position();
             // Reading mid brings it up to date and leaves the leaf unread. The change at the root
             // must still reach the leaf past a mid that was read in between.
             r.setLocalPosition({6, 0, 0});
         }},
        {"all written again as they are", false,
         [&] {
             r.setLocalPosition(r.localPosition());
             m.setLocalRotation(m.localRotation());
             l.setLocalScale(l.localScale());
         }},
        {"mid under another", true, [&] { m.SetParent(&other->transform(), false); }},
        {"the other moves", true, [&] { other->transform().setLocalPosition({0, 0, 3}); }},
        {"mid back, world kept", true, [&] { m.SetParent(&r, true); }},
        {"the other moves again, no longer above", false,
         [&] { other->transform().setLocalPosition({0, 0, 4}); }},
    };
    // From the local values alone, so that no world value is kept by the test itself.
    auto world = [&] {
        Mat4 w(1.0f);
        // Walks up from the leaf and multiplies each parent in on the left, so it works for a
        // chain of any length.
        for (const Transform* t = &l; t; t = t->parent())
            w = glm::translate(Mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                glm::scale(Mat4(1.0f), t->localScale()) * w;
        return w;
    };
    for (const auto& [what, moves, change] : steps) {
        SCOPED_TRACE(what);
        const uint32_t stamp = l.worldStamp();
        const Mat4 before = world();
        change();
        // Checked both ways: a stamp that stays through a real change fails, and so does one that
        // moves for a write of the same values.
        EXPECT_EQ(l.worldStamp() != stamp, moves);
        // Wherever the stamp says nothing changed, the matrix must be exactly the same, with no
        // tolerance.
        if (l.worldStamp() == stamp) EXPECT_EQ(world(), before);
    }
}

TEST_F(RuntimeTest, FindObjectOfTypeSkipsInactive) {
    SceneObject* o = CreateObject("a");
    o->AddComponent<Probe>();
    o->SetActive(false);
    // Inactive objects are passed over unless the argument asks for them.
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_NE(FindObjectOfType<Probe>(true), nullptr);
    o->SetActive(true);
    EXPECT_NE(FindObjectOfType<Probe>(), nullptr);
}

namespace {
// An interface that does not derive from Behaviour. Its virtual destructor makes it polymorphic,
// so a component can be asked at run time whether it has it.
struct Marker {
    virtual ~Marker() = default;
};
// Found under both types, so one component serves the lookup by class and the lookup by interface.
struct MarkedProbe : Behaviour, Marker {};

// What a walk of the scene finds now, without anything kept: the reference the kept answers must match.
template <class T>
T* WalkFor(Runtime& rt, bool includeInactive) {
    T* found = nullptr;
    // Returning true ends the walk, so the result is the first match in walk order. With no match
    // the last assignment leaves null.
    auto find = [&](SceneObject& o) { return (found = o.GetComponent<T>()) != nullptr; };
    if (includeInactive)
        rt.ForEachObjectUntil(find);
    else
        rt.ForEachActiveObjectUntil(find);
    return found;
}
}  // namespace

// FindObjectOfType keeps its answer between calls; after every kind of change to the scene it still
// gives what a fresh walk finds, for a component type and for an interface one, active only or not.
TEST_F(RuntimeTest, FindObjectOfTypeFollowsEveryChangeOfTheScene) {
    // Made before second, so its child comes earlier in the walk once it has a component to be
    // found.
    SceneObject* holder = CreateObject("holder");
    SceneObject* first = CreateObject("first", &holder->transform());
    SceneObject* second = CreateObject("second");
    second->AddComponent<MarkedProbe>();
    auto check = [&](const char* step) {
        for (bool inactive : {false, true}) {
            // Asked twice: the second answer comes from what was kept.
            for (int i = 0; i < 2; ++i) {
                // Compares the pointers themselves: another component of the same type would be a
                // wrong answer.
                EXPECT_EQ(FindObjectOfType<MarkedProbe>(inactive), WalkFor<MarkedProbe>(rt, inactive)) << step;
                EXPECT_EQ(FindObjectOfType<Marker>(inactive), WalkFor<Marker>(rt, inactive)) << step;
            }
        }
    };
    check("start");
    // The answer has to move from second to first, although the component kept until now is still
    // alive and active.
    first->AddComponent<MarkedProbe>();
    check("a component added earlier in the walk");
    // Now the two questions differ: active only gives second again, while with inactive ones
    // included it is still first.
    holder->SetActive(false);
    check("its parent deactivated");
    holder->SetActive(true);
    second->transform().SetAsFirstSibling();
    check("a root moved in front");
    first->transform().SetParent(&second->transform());
    check("reparented below the other");
    // Leaves first, now below second, as the only match. Destroy waits for the end of a frame,
    // hence the step.
    Destroy(second->GetComponent<MarkedProbe>());
    rt.Step(1.0f / 60);
    check("a component destroyed");
    // Takes first along as its child, so all lookups now give null and neither pointer may be used
    // again.
    Destroy(second);
    rt.Step(1.0f / 60);
    check("the object holding the rest destroyed");
    // An answer of nothing found must not outlast the arrival of a new match.
    SceneObject* late = CreateObject("late");
    late->AddComponent<MarkedProbe>();
    check("a new object");
    rt.Step(1.0f / 60);
    check("a frame later");
}

namespace {
struct ClickCounter : Behaviour {
    int clicks = 0;
    void OnMouseDown() override { ++clicks; }
};
}  // namespace

TEST_F(RuntimeTest, ClickGoesToTheNearestColliderAlongTheCameraRay) {
    SceneObject* cam = CreateObject("cam");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().setPosition({0, 10, 0});
    // The view runs straight down the y axis, so +z is given as the up direction; y itself would
    // be parallel to the view.
    cam->transform().LookAt({0, 0, 0}, {0, 0, 1});
    SceneObject* near = CreateObject("near");
    near->transform().setPosition({0, 2, 0});
    near->AddComponent<BoxCollider>();
    auto* nearClicks = near->AddComponent<ClickCounter>();
    // Left at the origin, straight below near, so the ray that hits near would go on to hit this
    // one.
    SceneObject* far = CreateObject("far");
    far->AddComponent<BoxCollider>();
    auto* farClicks = far->AddComponent<ClickCounter>();

    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    // The tap is aimed by projecting near's centre, which keeps the test free of the screen's
    // size.
    Vec3 screen = main->WorldToScreenPoint({0, 2, 0});
    rt.input().Tap({screen.x, screen.y});
    // The tap is handed out to the colliders during the frame.
    rt.Step(0.016f);
    EXPECT_EQ(nearClicks->clicks, 1);
    EXPECT_EQ(farClicks->clicks, 0);
    rt.input().Tap({1, 1});  // the corner misses both
    rt.Step(0.016f);
    EXPECT_EQ(nearClicks->clicks, 1);
}

namespace {
// Keeps entering and leaving in one list, so their order and any repeats can be checked.
struct TriggerLog : Behaviour {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider&) override { seen.push_back("enter"); }
    void OnTriggerExit(Collider&) override { seen.push_back("exit"); }
};
}  // namespace

TEST_F(RuntimeTest, TriggerEnterAndExitWithAMovingBody) {
    SceneObject* zone = CreateObject("zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<TriggerLog>();
    SceneObject* mover = CreateObject("mover");
    mover->transform().setPosition({-3, 0, 0});
    mover->AddComponent<BoxCollider>();
    auto* body = mover->AddComponent<Rigidbody>();
    // From x = -3 at 5 units a second, two seconds are enough for x = 7: into the zone at the
    // origin and out on the other side. Each event must come once, however many steps the overlap
    // lasts.
    body->velocity = {5, 0, 0};
    rt.Advance(2.0f);
    EXPECT_EQ(log->seen, (std::vector<std::string>{"enter", "exit"}));
}

#include "platform/di/container.h"

namespace {
struct Service {
    int value = 42;
};
// Notes in Awake what Inject had supplied by then; -1 stands for no service or an Awake that never
// ran.
struct NeedsService : Behaviour {
    Service* service = nullptr;
    int seenInAwake = -1;
    // Holds a plain pointer to a service that belongs to someone else, so the service has to
    // outlive its use here.
    void Inject(Container& c) override { service = c.Resolve<Service>(); }
    void Awake() override { seenInAwake = service ? service->value : -1; }
};
}  // namespace

TEST_F(RuntimeTest, InjectionRunsBeforeAwake) {
    // The container and the service are locals, while the runtime belongs to the fixture and
    // outlives them. That is why the container is taken out again at the end.
    Container container;
    Service service;
    container.Bind<Service>(&service);
    rt.SetContainer(&container);
    PrefabRegistry::Register("needs-service", [](SceneObject& root) { root.AddComponent<NeedsService>(); });
    SceneObject* o = Instantiate("needs-service");
    EXPECT_EQ(o->GetComponent<NeedsService>()->seenInAwake, 42);
    // A component added to a live object outside any template is injected too.
    auto* late = CreateObject("late")->AddComponent<NeedsService>();
    // Awake has already run inside AddComponent, so the injection must have happened there too.
    EXPECT_EQ(late->seenInAwake, 42);
    rt.SetContainer(nullptr);
}

// A subtree is as it was since a tree count while nothing below its top, nor the top or anything above
// it, was made, destroyed, moved in the tree or given or rid of a part; a change elsewhere, or one of
// an active flag, leaves it so.
TEST_F(RuntimeTest, TreeStampsFollowEveryChangeOfTheTreeBelowOrAbove) {
    // The stamps are asked about mid: root is above it, leaf below it, and away with stray stands
    // apart.
    SceneObject* root = CreateObject("root");
    SceneObject* mid = CreateObject("mid", &root->transform());
    SceneObject* leaf = CreateObject("leaf", &mid->transform());
    SceneObject* away = CreateObject("away");
    SceneObject* stray = CreateObject("stray", &away->transform());
    // This and part are filled in by early steps and used by later ones. The steps capture them by
    // reference, so they see the values set meanwhile.
    SceneObject* made = nullptr;
    Probe* part = nullptr;
    const std::vector<std::tuple<const char*, bool, std::function<void()>>> steps = {
        {"objects made below", true,
         [&] {
             made = CreateObject("made", &leaf->transform());
             // A second child for leaf, because a later step moves child 1 to the front.
             CreateObject("next", &leaf->transform());
         }},
        {"a part added below", true, [&] { part = leaf->AddComponent<Probe>(); }},
        {"a part removed below", true,
         [&] {
             Destroy(part);
             // The part goes at the end of the frame, so without the step nothing would have
             // changed yet.
             rt.Step(0.01f);
         }},
        {"an object below turned off and on", false,
         [&] {
             leaf->SetActive(false);
             leaf->SetActive(true);
         }},
        {"a part added above", true, [&] { root->AddComponent<Probe>(); }},
        {"an object made elsewhere", false, [&] { CreateObject("elsewhere", &stray->transform()); }},
        {"an object elsewhere moved to the top", false, [&] { stray->transform().SetParent(nullptr); }},
        {"an object moved in from elsewhere", true, [&] { stray->transform().SetParent(&leaf->transform()); }},
        {"and out again", true, [&] { stray->transform().SetParent(&away->transform()); }},
        {"the order below changed", true, [&] { leaf->transform().GetChild(1)->SetAsFirstSibling(); }},
        {"an object below destroyed", true, [&] { DestroyImmediate(made); }},
        {"the top moved under another", true, [&] { mid->transform().SetParent(&away->transform()); }},
    };
    // Run in order on one tree: stray has to be moved in before it can be moved out, and made has
    // to exist before it is destroyed.
    for (const auto& [what, changes, change] : steps) {
        SCOPED_TRACE(what);
        // Taken just before the change, so earlier steps do not count towards this one.
        const uint64_t before = Runtime::treeVersion();
        change();
        EXPECT_EQ(!Runtime::TreeSameSince(*mid, before), changes);
    }
}
