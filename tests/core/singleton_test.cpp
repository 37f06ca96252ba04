// Scene singletons and state managers: find-or-create, naming, refilling after a scene change,
// reentrant creation, the start-up clearing, and the state notification.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/event_manager.h"
#include "core/manager_base.h"
#include "core/singleton.h"
#include "core/survive_scene_loads.h"
#include "core_test_support.h"

using Corvane::Core::ManagerBase;
using Corvane::Core::PersistentSingleton;
using Corvane::Core::Singleton;
using engine::Ref;
using engine::SceneObject;

namespace {

// Defines small managers and checks how their accessors fill, keep and refill one slot per type.
// I() returns the stored instance while it lives, otherwise searches for an active component, and
// creates a named object as the last resort; InstanceIfAny only reads the slot. The slot is static
// and the component belongs to a scene, so loading a scene or destroying the object makes the next
// I() start over. The state managers add a static OnStateChange channel per class, raised by
// SetState. It outlives the manager object and has to be emptied between tests.
class Manager : public Singleton<Manager> {
  public:
    // Gives the created object its name: the type name followed by " (Singleton)", here
    // "Tests.Manager (Singleton)".
    static constexpr std::string_view kTypeName = "Tests.Manager";
    // Set by the scene builder in one test to tell which load an instance came from.
    int mark = 0;
};

class Keeper : public PersistentSingleton<Keeper> {
  public:
    static constexpr std::string_view kTypeName = "Tests.Keeper";
};

// Awake reaches its own accessor and another manager's, whose Awake reaches back.
class Second;
class First : public Singleton<First> {
  public:
    static constexpr std::string_view kTypeName = "Tests.First";
    First* selfSeen = nullptr;
    Second* secondSeen = nullptr;
    void Awake() override;
};
class Second : public Singleton<Second> {
  public:
    static constexpr std::string_view kTypeName = "Tests.Second";
    First* firstSeen = nullptr;
    void Awake() override { firstSeen = First::I(); }
};
// Defined after Second because Second::I() needs the complete class, while First needs only its
// forward declaration.
void First::Awake() {
    selfSeen = First::I();
    secondSeen = Second::I();
}

class Throwing : public Singleton<Throwing> {
  public:
    static constexpr std::string_view kTypeName = "Tests.Throwing";
    // Static because the error is thrown while the instance is being made, before a caller could
    // have an object to set it on.
    static inline bool fail = true;
    void Awake() override {
        if (fail) throw std::runtime_error("broken Awake");
    }
};

class AbstractBase : public Singleton<AbstractBase> {
  public:
    // The pure virtual method makes the type impossible to create, so its accessor can only find a
    // subclass.
    virtual int Kind() const = 0;
};
class Concrete : public AbstractBase {
  public:
    int Kind() const override { return 1; }
};

enum class Phase { Init = 0, Running = 1, Done = 2 };

// Passing the class itself to ManagerBase gives each manager its own static slot and channel, even
// though both use the same Phase type.
class PhaseManager : public ManagerBase<PhaseManager, Phase> {
  public:
    static constexpr std::string_view kTypeName = "Tests.PhaseManager";
};
class OtherPhaseManager : public ManagerBase<OtherPhaseManager, Phase> {
  public:
    static constexpr std::string_view kTypeName = "Tests.OtherPhaseManager";
};

// Adds the result of the comparison as 0 or 1, so n ends as the number of objects with exactly
// this name.
int CountNamed(engine::Runtime& rt, const std::string& name) {
    int n = 0;
    rt.ForEachObject([&](SceneObject& o) { n += o.name() == name; }, true);
    return n;
}

class SingletonTest : public core_test::CoreTest {};

TEST_F(SingletonTest, CreatesANamedObjectOnceWhenNoneIsInTheScenes) {
    Managers::EventManager* manager = Managers::EventManager::I();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject().name(), "Managers.EventManager (Singleton)");
    EXPECT_TRUE(manager->gameObject().activeSelf());
    EXPECT_EQ(Managers::EventManager::I(), manager);
    EXPECT_EQ(CountNamed(rt, "Managers.EventManager (Singleton)"), 1);
    // Singleton<T> never marks its object to survive scene loads by itself.
    EXPECT_EQ(manager->gameObject().scene(), &rt.activeScene());
}

TEST_F(SingletonTest, FindsTheFirstActiveComponentAndKeepsItWhileItLives) {
    SceneObject* inactive = engine::CreateObject("inactive");
    // Made before the active ones, so a search that ignored the active state would meet this
    // component first.
    inactive->AddComponent<Manager>();
    inactive->SetActive(false);
    Manager* first = engine::CreateObject("first")->AddComponent<Manager>();
    Manager* second = engine::CreateObject("second")->AddComponent<Manager>();

    EXPECT_EQ(Manager::I(), first);
    EXPECT_EQ(Manager::I(), first);
    EXPECT_EQ(CountNamed(rt, "Tests.Manager (Singleton)"), 0);
    // The Ref tells whether its object still lives, which a raw pointer could not.
    Ref<Manager> other(second);
    EXPECT_TRUE(other);  // the duplicate is neither destroyed nor reported
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    // The stored instance is gone, so the next I() has to search again and finds the remaining
    // active component instead of creating one.
    engine::DestroyImmediate(&first->gameObject());
    EXPECT_EQ(Manager::I(), second);
}

TEST_F(SingletonTest, AnInactiveComponentIsNotFoundAndANewOneIsCreated) {
    SceneObject* inactive = engine::CreateObject("inactive");
    Manager* hidden = inactive->AddComponent<Manager>();
    inactive->SetActive(false);
    Manager* made = Manager::I();
    // Stops the test here on null, as the lines below dereference the pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, hidden);
    EXPECT_EQ(made->gameObject().name(), "Tests.Manager (Singleton)");
}

TEST_F(SingletonTest, RefillsFromTheNewSceneAfterTheOldOneIsUnloaded) {
    int built = 0;
    rt.RegisterScene(2, "game", [&](engine::Scene&) {
        // Runs on each load of the scene, so the manager from the first load carries mark 1 and
        // the one from the second carries 2.
        engine::CreateObject("manager")->AddComponent<Manager>()->mark = ++built;
    });
    engine::SceneManager::LoadScene(2);
    rt.Step(1.0f / 60);
    // Held as a Ref because the second load destroys this manager; a raw pointer would be left
    // dangling.
    Ref<Manager> before(Manager::I());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->mark, 1);

    engine::SceneManager::LoadScene(2);
    rt.Step(1.0f / 60);
    EXPECT_FALSE(before);  // the stored one went with its scene
    Manager* after = Manager::I();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->mark, 2);
}

TEST_F(SingletonTest, PersistentSingletonMarksEveryRefillToSurviveSceneLoads) {
    rt.RegisterScene(1, "empty", [](engine::Scene&) {});
    Keeper* found = engine::CreateObject("authored")->AddComponent<Keeper>();
    // The call to I() is what moves the object to the persistent scene. A Keeper that nobody has
    // asked for yet has not been marked by its accessor.
    EXPECT_EQ(Keeper::I(), found);
    EXPECT_EQ(found->gameObject().scene(), &rt.persistentScene());

    engine::SceneManager::LoadScene(1);
    rt.Step(1.0f / 60);
    EXPECT_EQ(Keeper::I(), found);

    // Empties the slot without a scene load, to show that an instance made by I() is marked just
    // as a found one is.
    engine::DestroyImmediate(&found->gameObject());
    Keeper* made = Keeper::I();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Tests.Keeper (Singleton)");
    EXPECT_EQ(made->gameObject().scene(), &rt.persistentScene());
}

TEST_F(SingletonTest, SurviveSceneLoadsKeepsItsObjectAcrossALoad) {
    rt.RegisterScene(1, "empty", [](engine::Scene&) {});
    SceneObject* kept = engine::CreateObject("kept");
    kept->AddComponent<Corvane::Core::SurviveSceneLoads>();
    Ref<SceneObject> ref(kept);
    // The control object: without the component it has to disappear in the same load that the
    // other one survives.
    Ref<SceneObject> dropped(engine::CreateObject("dropped"));
    engine::SceneManager::LoadScene(1);
    rt.Step(1.0f / 60);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(dropped);
}

TEST_F(SingletonTest, AwakeMayReachTheAccessorsAgainWhileTheInstanceIsCreated) {
    // This one call runs the whole cycle: creating First runs its Awake, which asks for First
    // again and then for Second, whose Awake asks for First a third time. Each inner call must
    // return the instance under construction; otherwise it would create another one and recurse.
    // The counts of 1 below confirm that no extra object was made.
    First* first = First::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->selfSeen, first);
    ASSERT_NE(first->secondSeen, nullptr);
    EXPECT_EQ(first->secondSeen->firstSeen, first);
    EXPECT_EQ(Second::I(), first->secondSeen);
    EXPECT_EQ(CountNamed(rt, "Tests.First (Singleton)"), 1);
    EXPECT_EQ(CountNamed(rt, "Tests.Second (Singleton)"), 1);
}

TEST_F(SingletonTest, AnErrorDuringCreationReachesTheCallerAndReleasesTheLock) {
    Throwing::fail = true;
    EXPECT_THROW(Throwing::I(), std::runtime_error);
    Throwing::fail = false;
    // Another thread must get through the lock; one still held would keep it waiting (it is left
    // behind then, so the failure shows instead of a hang).
    auto through = std::make_shared<std::promise<void>>();
    std::future<void> done = through->get_future();
    // Another thread is needed because nested calls on one thread must be let through, so a check
    // from this thread could pass with the lock still held.
    std::thread([through] {
        Throwing::InstanceIfAny();
        through->set_value();
    }).detach();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(SingletonTest, SetInstanceStoresWithoutCheckAndTheStartUpHooksClearTheSlot) {
    Manager* first = engine::CreateObject("first")->AddComponent<Manager>();
    SceneObject* hidden = engine::CreateObject("hidden");
    Manager* inactive = hidden->AddComponent<Manager>();
    hidden->SetActive(false);

    // I() would never pick an inactive component by searching, so getting it back proves that the
    // stored value is returned as it was set.
    Manager::SetInstance(inactive);
    EXPECT_EQ(Manager::I(), inactive);
    // Clears the slot and leaves the objects alone: InstanceIfAny gives null, and the next I()
    // searches and settles on the active component.
    Corvane::Core::StartupHooks::RunAll();
    EXPECT_EQ(Manager::InstanceIfAny(), nullptr);
    EXPECT_EQ(Manager::I(), first);
    Manager::SetInstance(inactive);
    // Init on the type itself has the same effect as running all the hooks, for this one slot.
    Manager::Init();
    EXPECT_EQ(Manager::I(), first);
}

TEST_F(SingletonTest, AnAbstractTypeIsFoundThroughItsSubclassAndNeverCreated) {
    // With no subclass present the accessor returns null and logs a warning, so callers of an
    // abstract singleton must be ready for null. The object count of 0 shows that no empty object
    // is left behind.
    EXPECT_EQ(AbstractBase::I(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "cannot be created because it is abstract"), 1);
    EXPECT_EQ(rt.liveObjectCount(), 0u);

    Concrete* concrete = engine::CreateObject("level manager")->AddComponent<Concrete>();
    EXPECT_EQ(AbstractBase::I(), concrete);
}

class ManagerBaseTest : public core_test::CoreTest {
  protected:
    // The channels are static and the tests subscribe lambdas that refer to their own locals.
    // Emptying both here keeps a later test's SetState from calling into variables that no longer
    // exist, also when a test ends early.
    ~ManagerBaseTest() override {
        PhaseManager::OnStateChange.RemoveAllListeners();
        OtherPhaseManager::OnStateChange.RemoveAllListeners();
    }
};

TEST_F(ManagerBaseTest, SetStateRaisesEveryTimeAndADirectWriteRaisesNothing) {
    PhaseManager* manager = PhaseManager::I();
    EXPECT_EQ(manager->State, Phase::Init);
    std::vector<Phase> seen;
    // Reads the state from inside the notification, which carries no argument. The recorded
    // Running therefore shows that SetState stores the new value before it raises.
    PhaseManager::OnStateChange += [&] { seen.push_back(PhaseManager::I()->State); };
    int others = 0;
    OtherPhaseManager::OnStateChange += [&] { ++others; };

    manager->SetState(Phase::Running);
    // Setting the same state again raises again; there is no check for an unchanged value. The
    // direct write to State below adds no third entry.
    manager->SetState(Phase::Running);
    manager->State = Phase::Done;
    EXPECT_EQ(seen, (std::vector<Phase>{Phase::Running, Phase::Running}));
    EXPECT_EQ(others, 0);  // each closed manager has its own subscribers
}

TEST_F(ManagerBaseTest, WithoutSubscribersTheStateChangesSilently) {
    PhaseManager* manager = PhaseManager::I();
    manager->SetState(Phase::Done);
    EXPECT_EQ(manager->State, Phase::Done);
    EXPECT_EQ(log.lines().size(), 0u);
}

struct PhaseWatcher {
    // Shared by the watchers and not owned by them, so that their calls appear in one list in the
    // order they ran.
    std::vector<std::string>* calls;
    std::string name;
    void OnPhase() { calls->push_back(name); }
};

TEST_F(ManagerBaseTest, SubscribersRunInOrderAndLeaveByIdOrByTheSameMethod) {
    std::vector<std::string> calls;
    PhaseWatcher a{&calls, "a"}, b{&calls, "b"};
    PhaseManager::OnStateChange.AddListener(&a, &PhaseWatcher::OnPhase);
    // The += operator returns the listener's id, which -= takes back; both forms share one ordered
    // list with AddListener.
    int id = (PhaseManager::OnStateChange += [&] { calls.push_back("lambda"); });
    PhaseManager::OnStateChange.AddListener(&b, &PhaseWatcher::OnPhase);
    PhaseManager::I()->SetState(Phase::Running);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "lambda", "b"}));

    calls.clear();
    EXPECT_TRUE(PhaseManager::OnStateChange -= id);
    EXPECT_TRUE(PhaseManager::OnStateChange.RemoveListener(&a, &PhaseWatcher::OnPhase));
    // The first removal used up the only registration of this pair, so the second finds nothing
    // and returns false.
    EXPECT_FALSE(PhaseManager::OnStateChange.RemoveListener(&a, &PhaseWatcher::OnPhase));
    PhaseManager::I()->SetState(Phase::Done);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(ManagerBaseTest, ConcurrentSubscriptionsLoseNothing) {
    constexpr int kThreads = 4, kEach = 100;
    std::atomic<int> calls{0};
    // One list per thread, sized before the threads start, so they can record their ids without a
    // lock.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) ids[t].push_back(PhaseManager::OnStateChange += [&] { ++calls; });
        });
    for (auto& th : threads) th.join();
    // 4 threads with 100 subscriptions each have to leave 400; a lost update would give fewer. The
    // raise then checks that all 400 are called as well.
    EXPECT_EQ(PhaseManager::OnStateChange.listenerCount(), kThreads * kEach);
    PhaseManager::I()->SetState(Phase::Running);
    EXPECT_EQ(calls.load(), kThreads * kEach);

    // The joined thread objects are dropped before the vector is used again, because joining one a
    // second time would throw.
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread removes only the ids it was given, so the removals overlap in time but
            // not in target, and the list must end empty.
            for (int id : ids[t]) PhaseManager::OnStateChange -= id;
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(PhaseManager::OnStateChange.listenerCount(), 0);
}

}  // namespace
