// Which components a frame phase runs, and in what order, when the scene changes in the middle of a
// frame: each phase takes the live, started components on active objects in tree order as they stand
// when the phase begins, and skips any that stopped being live since.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/runtime.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Recorder : public Behaviour {
  public:
    std::string tag;
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_log.push_back(tag + ".Fixed"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void LateUpdate() override { g_log.push_back(tag + ".Late"); }
    void OnGUI(Gui&) override { g_log.push_back(tag + ".GUI"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

// Runs its action once, in its Update. It is the first object, so everything else updates after it.
class Driver : public Behaviour {
  public:
    std::function<void()> action;
    void Update() override {
        if (auto run = std::move(action)) {
            action = nullptr;
            run();
        }
    }
};

Recorder* AddRecorder(const std::string& tag, Transform* parent = nullptr) {
    ConstructionScope scope;
    auto* r = CreateObject(tag, parent)->AddComponent<Recorder>();
    r->tag = tag;
    return r;
}

}  // namespace

TEST(FramePhasesTest, ChangesMadeDuringUpdateReachTheLaterPhasesOfTheSameFrame) {
    struct Scene {
        Driver* driver;
        Recorder* b;
        Recorder* c;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> before;  // between frames, after both recorders started
        std::function<void(Scene&)> during;  // in the driver's Update
        std::vector<std::string> frame;      // what b and c do in that frame
        std::vector<std::string> next;       // and in the frame after
    };
    const std::vector<std::string> both = {"b.Fixed", "c.Fixed", "b.Update", "c.Update",
                                           "b.Late",  "c.Late",  "b.GUI",    "c.GUI"};
    const std::vector<std::string> onlyC = {"c.Fixed", "c.Update", "c.Late", "c.GUI"};
    const std::vector<Case> cases = {
        {"enabled again",
         [](Scene& s) { s.b->setEnabled(false); },
         [](Scene& s) { s.b->setEnabled(true); },
         {"c.Fixed", "b.OnEnable", "c.Update", "b.Late", "c.Late", "b.GUI", "c.GUI"},
         both},
        {"object activated again",
         [](Scene& s) { s.b->gameObject().SetActive(false); },
         [](Scene& s) { s.b->gameObject().SetActive(true); },
         {"c.Fixed", "b.OnEnable", "c.Update", "b.Late", "c.Late", "b.GUI", "c.GUI"},
         both},
        {"disabled",
         nullptr,
         [](Scene& s) { s.b->setEnabled(false); },
         {"b.Fixed", "c.Fixed", "b.OnDisable", "c.Update", "c.Late", "c.GUI"},
         onlyC},
        {"disabled and enabled again before its turn",
         nullptr,
         [](Scene& s) {
             s.b->setEnabled(false);
             s.b->setEnabled(true);
         },
         {"b.Fixed", "c.Fixed", "b.OnDisable", "b.OnEnable", "b.Update", "c.Update", "b.Late", "c.Late", "b.GUI",
          "c.GUI"},
         both},
        {"destroyed at once",
         nullptr,
         [](Scene& s) { DestroyImmediate(&s.b->gameObject()); },
         {"b.Fixed", "c.Fixed", "b.OnDisable", "b.OnDestroy", "c.Update", "c.Late", "c.GUI"},
         onlyC},
        {"destroyed at the end of the frame",
         nullptr,
         [](Scene& s) { Destroy(s.b); },
         {"b.Fixed", "c.Fixed", "b.Update", "c.Update", "b.Late", "c.Late", "b.GUI", "c.GUI", "b.OnDisable",
          "b.OnDestroy"},
         onlyC},
        {"moved first among the roots",
         nullptr,
         [](Scene& s) { s.c->transform().SetAsFirstSibling(); },
         {"b.Fixed", "c.Fixed", "b.Update", "c.Update", "c.Late", "b.Late", "c.GUI", "b.GUI"},
         {"c.Fixed", "b.Fixed", "c.Update", "b.Update", "c.Late", "b.Late", "c.GUI", "b.GUI"}},
        {"moved under a later object",
         nullptr,
         [](Scene& s) { s.b->transform().SetParent(&s.c->transform()); },
         {"b.Fixed", "c.Fixed", "b.Update", "c.Update", "c.Late", "b.Late", "c.GUI", "b.GUI"},
         {"c.Fixed", "b.Fixed", "c.Update", "b.Update", "c.Late", "b.Late", "c.GUI", "b.GUI"}},
        {"moved while disabled, then enabled again",
         [](Scene& s) { s.b->setEnabled(false); },
         [](Scene& s) {
             s.b->transform().SetParent(&s.c->transform());
             s.b->setEnabled(true);
         },
         {"c.Fixed", "b.OnEnable", "c.Update", "c.Late", "b.Late", "c.GUI", "b.GUI"},
         {"c.Fixed", "b.Fixed", "c.Update", "b.Update", "c.Late", "b.Late", "c.GUI", "b.GUI"}},
        {"a new recorder",
         nullptr,
         [](Scene&) { AddRecorder("n"); },
         {"b.Fixed", "c.Fixed", "n.OnEnable", "b.Update", "c.Update", "b.Late", "c.Late", "b.GUI", "c.GUI"},
         {"n.Start", "b.Fixed", "c.Fixed", "n.Fixed", "b.Update", "c.Update", "n.Update", "b.Late", "c.Late",
          "n.Late", "b.GUI", "c.GUI", "n.GUI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        rt.time().fixedDeltaTime = 1.0f / 60;  // one fixed step a frame
        Scene s{CreateObject("driver")->AddComponent<Driver>(), AddRecorder("b"), AddRecorder("c")};
        rt.Step(1.0f / 60);
        if (c.before) c.before(s);
        g_log.clear();
        s.driver->action = [&] { c.during(s); };
        rt.Step(1.0f / 60);
        EXPECT_EQ(g_log, c.frame);
        g_log.clear();
        rt.Step(1.0f / 60);
        EXPECT_EQ(g_log, c.next);
    }
}

namespace {
class Ticking : public Behaviour {
  public:
    void Update() override { g_log.push_back("tick"); }
};
// Takes its Update from the class above: it still runs.
class Inheriting : public Ticking {};
// A second base with a callback of the same name: the component still takes part in every phase.
struct Steppable {
    virtual ~Steppable() = default;
    virtual void Update() { g_log.push_back("steppable"); }
};
class TwoBases : public Behaviour, public Steppable {};
}  // namespace

TEST(FramePhasesTest, CallbacksInheritedFromAClassBetweenRunToo) {
    g_log.clear();
    Runtime rt;
    CreateObject("inheriting")->AddComponent<Inheriting>();
    CreateObject("two bases")->AddComponent<TwoBases>();
    rt.Step(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"tick"}));
}
