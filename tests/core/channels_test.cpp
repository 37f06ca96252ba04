// The game's broadcast channels, the currency notification, the string-keyed event bus and the
// payload records.
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/currency_event_manager.h"
#include "core/event_manager.h"
#include "core/game_events.h"
#include "core/send_generic_data.h"
#include "core_test_support.h"

using Corvane::Core::GameEvents;
using AbiltyState = Corvane::Core::AbiltyButtonControllerTypes::AbiltyState;
using Message = Managers::EventManager::Message;

namespace {

// Subscribes small listeners to the game's channels and to the string-keyed bus, raises events,
// and judges the outcome by counters and recorded strings. The channels are static members, so
// they outlast a test; a test that subscribes to one removes its listeners again before the locals
// they capture go away. The bus differs in that its listeners live in the dictionary of a manager
// object, and the fixture's cleared singleton slots give each test a new one. Control runs one way
// throughout, from AddListener or StartListening through Invoke or TriggerEvent to the recorded
// result.
struct Counter {
    int calls = 0;
    void OnRaised() { ++calls; }
    void OnMessage(const Message&) { ++calls; }
};

// A component listener, to see that a destroyed one is never called.
class ListeningComponent : public engine::Behaviour {
  public:
    // Points at a counter outside the component, so that the count can still be read once the
    // component has been destroyed.
    int* calls = nullptr;
    void OnRaised() { ++*calls; }
};

class ChannelTest : public core_test::CoreTest {};

TEST_F(ChannelTest, RaisingWithoutListenersDoesNothing) {
    GameEvents::GameStartedEvent.Invoke();
    GameEvents::NewTargetEnemySettedEvent.Invoke(engine::Int2(1, 2));
    // A null currency is a valid payload here, since the channel hands the pointer on without
    // looking into it.
    GameEvents::CurrencyChangedEvent.Invoke(nullptr, 5.0f);
    EXPECT_FALSE(GameEvents::GameSuccessEvent.HasListeners());
    EXPECT_EQ(log.lines().size(), 0u);
}

// Subscriptions are counted, not merged: two registrations of the same target give two calls per
// raise. After one of each pair is removed the next raise adds one, so both counters go from 2 to
// 3.
TEST_F(ChannelTest, AListenerAddedTwiceIsCalledTwiceAndRemovedOnceLeavesOne) {
    Counter byMethod;
    GameEvents::GameSuccessEvent.AddListener(&byMethod, &Counter::OnRaised);
    GameEvents::GameSuccessEvent.AddListener(&byMethod, &Counter::OnRaised);
    int byId = 0;
    auto lambda = [&] { ++byId; };
    // The same lambda object is added twice, yet each registration gets its own id; that is what
    // lets one be removed while the other stays.
    int first = GameEvents::GameSuccessEvent.AddListener(lambda);
    int second = GameEvents::GameSuccessEvent.AddListener(lambda);
    EXPECT_NE(first, second);

    GameEvents::GameSuccessEvent.Invoke();
    EXPECT_EQ(byMethod.calls, 2);
    EXPECT_EQ(byId, 2);

    // Removal by object and method takes out a single matching registration, not both, which is
    // why the same call is needed again at the end.
    EXPECT_TRUE(GameEvents::GameSuccessEvent.RemoveListener(&byMethod, &Counter::OnRaised));
    EXPECT_TRUE(GameEvents::GameSuccessEvent.RemoveListener(first));
    // An id is spent after its first removal. A repeated removal reports false and must not take
    // the second registration with it.
    EXPECT_FALSE(GameEvents::GameSuccessEvent.RemoveListener(first));
    GameEvents::GameSuccessEvent.Invoke();
    EXPECT_EQ(byMethod.calls, 3);
    EXPECT_EQ(byId, 3);

    GameEvents::GameSuccessEvent.RemoveListener(&byMethod, &Counter::OnRaised);
    GameEvents::GameSuccessEvent.RemoveListener(second);
    EXPECT_FALSE(GameEvents::GameSuccessEvent.HasListeners());
}

// Ids have to differ between channels and not merely within one. If each channel numbered its
// listeners separately, the first id of both could be equal and the wrong listener would be
// removed. The raise afterwards shows that the listener of the failed channel is still in place.
TEST_F(ChannelTest, AnIdFromAnotherChannelRemovesNothing) {
    int calls = 0;
    int failedId = GameEvents::GameFailedEvent.AddListener([&] { ++calls; });
    int successId = GameEvents::GameSuccessEvent.AddListener([&] { ++calls; });
    EXPECT_FALSE(GameEvents::GameFailedEvent.RemoveListener(successId));
    GameEvents::GameFailedEvent.Invoke();
    EXPECT_EQ(calls, 1);
    GameEvents::GameFailedEvent.RemoveListener(failedId);
    GameEvents::GameSuccessEvent.RemoveListener(successId);
}

TEST_F(ChannelTest, ListenersRunInOrderAndChangesDuringARaiseAreSafe) {
    auto& channel = GameEvents::AfterAllLevelSpawned;
    std::vector<std::string> calls;
    // Both ids are captured by reference because they are not known when the first lambda is
    // built. Zero in added means that the extra listener has not been subscribed yet, so it is
    // added during the first raise alone.
    int removed = 0, added = 0;
    channel.AddListener([&] {
        calls.push_back("first");
        // On the second raise this id is already gone; the call then returns false and nothing
        // else changes.
        channel.RemoveListener(removed);
        if (!added) added = channel.AddListener([&] { calls.push_back("added"); });
    });
    channel.AddListener([&] { calls.push_back("second"); });
    removed = channel.AddListener([&] { calls.push_back("removed"); });

    channel.Invoke();
    // Removed during the raise: not called; added during it: waits for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    channel.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added"}));
    // Clears the whole channel, since the ids of the first two listeners were not kept and their
    // lambdas refer to locals of this test.
    channel.RemoveAllListeners();
}

// Subscriptions from several threads at once all land, and a raise under way while the list changes
// walks the list it began with.
TEST_F(ChannelTest, ConcurrentSubscriptionsLoseNothingAndARaiseKeepsItsList) {
    auto& channel = GameEvents::AfterAllLevelSpawned;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // The outer vector has its final size before any thread starts, and each thread appends to its
    // own inner vector only. The id lists therefore need no lock, and the channel is the only list
    // the threads compete for.
    std::vector<std::vector<int>> ids(4);
    for (size_t t = 0; t < ids.size(); ++t)
        threads.emplace_back([&, t] {
            // Each of the 4 threads adds 500 listeners and then takes out those at even positions,
            // 250 of them. That leaves 4 * 250 = 1000 listeners, and one raise must bring the
            // atomic counter to exactly 1000.
            for (int i = 0; i < 500; ++i) ids[t].push_back(channel.AddListener([&] { ++calls; }));
            // Half of them leave again while the others are still subscribing.
            for (int i = 0; i < 500; i += 2) channel.RemoveListener(ids[t][static_cast<size_t>(i)]);
        });
    // All threads have to be joined before the count is read, or subscriptions still under way
    // would make it unpredictable.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(channel.listenerCount(), 1000);
    channel.Invoke();
    EXPECT_EQ(calls.load(), 1000);

    // A listener that subscribes many more while a raise walks the list: none of them is called by it.
    calls = 0;
    channel.RemoveAllListeners();
    channel.AddListener([&] {
        // The old value is 0 in the first call only, so the ten extra listeners are added once.
        // The first raise gives 1; the second calls this listener again and the ten new ones, 1 +
        // 1 + 10 = 12.
        if (calls++ == 0)
            for (int i = 0; i < 10; ++i) channel.AddListener([&] { ++calls; });
    });
    channel.Invoke();
    EXPECT_EQ(calls.load(), 1);
    channel.Invoke();
    EXPECT_EQ(calls.load(), 12);
    channel.RemoveAllListeners();
}

TEST_F(ChannelTest, ADestroyedComponentListenerIsNeverCalled) {
    int calls = 0;
    auto* c = engine::CreateObject("listener")->AddComponent<ListeningComponent>();
    c->calls = &calls;
    GameEvents::GameFailedEvent.AddListener(c, &ListeningComponent::OnRaised);
    GameEvents::GameFailedEvent.Invoke();
    // The listener is deliberately not unsubscribed first. The channel itself has to notice that
    // its target is gone, and c must not be used after this line.
    engine::DestroyImmediate(&c->gameObject());
    GameEvents::GameFailedEvent.Invoke();
    EXPECT_EQ(calls, 1);
    GameEvents::GameFailedEvent.RemoveAllListeners();
}

TEST_F(ChannelTest, PayloadsReachTheListeners) {
    // The channels only pass the pointers on: stand-ins of the right types are enough.
    int soldierStandIn = 0, goldStandIn = 0;
    // These pointers may only be compared, never dereferenced, because an int lies behind them.
    auto* soldier = reinterpret_cast<GameMechanic::Grid::TileSoldier*>(&soldierStandIn);
    auto* gold = reinterpret_cast<const CurrencySystem::CurrencySO*>(&goldStandIn);
    std::vector<std::string> seen;
    int a = GameEvents::ActivateAbiltyEvent.AddListener(
        [&](AbiltyState s) { seen.push_back("ability " + std::to_string(static_cast<int>(s))); });
    int t = GameEvents::NewTargetEnemySettedEvent.AddListener(
        [&](engine::Int2 p) { seen.push_back("target " + std::to_string(p.x) + "," + std::to_string(p.y)); });
    // The prefix records whether the very same pointer arrived; a changed one would show up as "?
    // 40" instead of "gold 40".
    int c = GameEvents::CurrencyChangedEvent.AddListener([&](const CurrencySystem::CurrencySO* so,
                                                             float amount) {
        seen.push_back(std::string(so == gold ? "gold " : "? ") + std::to_string(static_cast<int>(amount)));
    });
    int s = GameEvents::ClickedSoldierEvent.AddListener(
        [&](GameMechanic::Grid::TileSoldier* ts) { seen.push_back(ts == soldier ? "soldier" : "?"); });
    // This channel carries the same payload types as CurrencyChangedEvent but is separate from it.
    // Each is raised once and adds one entry, so a raise of one must not reach the other.
    int m = CurrencySystem::EventManager::OnCurrencyChanged.AddListener(
        [&](const CurrencySystem::CurrencySO*, float amount) {
            seen.push_back("money " + std::to_string(static_cast<int>(amount)));
        });

    // The expected "ability 2" also fixes the numeric value of InstantAdd at 2.
    GameEvents::ActivateAbiltyEvent.Invoke(AbiltyState::InstantAdd);
    GameEvents::NewTargetEnemySettedEvent.Invoke(engine::Int2(2, 1));
    GameEvents::CurrencyChangedEvent.Invoke(gold, 40.0f);
    GameEvents::ClickedSoldierEvent.Invoke(soldier);
    CurrencySystem::EventManager::OnCurrencyChanged.Invoke(gold, 125.0f);
    EXPECT_EQ(seen, (std::vector<std::string>{"ability 2", "target 2,1", "gold 40", "soldier", "money 125"}));

    GameEvents::ActivateAbiltyEvent.RemoveListener(a);
    GameEvents::NewTargetEnemySettedEvent.RemoveListener(t);
    GameEvents::CurrencyChangedEvent.RemoveListener(c);
    GameEvents::ClickedSoldierEvent.RemoveListener(s);
    CurrencySystem::EventManager::OnCurrencyChanged.RemoveListener(m);
}

// The same template name takes one, two or three type arguments, and the constructor arguments
// land in Tdata, Udata and Vdata in that order.
TEST(SendGenericData, KeepsItsValuesInConstructorOrder) {
    Corvane::Core::SendGenericData<int> one(1);
    Corvane::Core::SendGenericData<int, std::string> two(2, "two");
    Corvane::Core::SendGenericData<int, std::string, float> three(3, "three", 3.5f);
    EXPECT_EQ(one.Tdata, 1);
    EXPECT_EQ(two.Udata, "two");
    EXPECT_EQ(three.Tdata, 3);
    EXPECT_EQ(three.Udata, "three");
    EXPECT_EQ(three.Vdata, 3.5f);
}

class EventManagerTest : public core_test::CoreTest {};

TEST_F(EventManagerTest, TriggerDeliversTheMessageToEveryListenerOfTheName) {
    std::vector<std::string> got;
    // at throws for an absent key and any_cast throws for a different type, so a lost or altered
    // value fails the test instead of passing unnoticed.
    Managers::EventManager::StartListening("levelDone", [&](const Message& m) {
        got.push_back("a" + std::to_string(std::any_cast<int>(m.at("level"))));
    });
    Managers::EventManager::StartListening("levelDone", [&](const Message& m) {
        got.push_back("b" + std::any_cast<std::string>(m.at("name")));
    });
    Managers::EventManager::StartListening("other", [&](const Message&) { got.push_back("other"); });
    // The name is wrapped in std::string because a bare literal would be stored in the std::any as
    // const char*, and the listener's any_cast to std::string would throw.
    Managers::EventManager::TriggerEvent("levelDone", {{"level", 3}, {"name", std::string("x")}});
    EXPECT_EQ(got, (std::vector<std::string>{"a3", "bx"}));
}

TEST_F(EventManagerTest, NamesNeverListenedToOrEmptiedDoNothing) {
    Managers::EventManager::TriggerEvent("never", {});
    Managers::EventManager* manager = Managers::EventManager::I();
    // Triggering is a lookup only: it must not leave an empty entry behind for a name nobody has
    // listened to.
    EXPECT_EQ(manager->eventDictionary.count("never"), 0u);

    Counter counter;
    // Registered twice, the listener counts 2 on the first trigger, 3 after one removal, and stays
    // at 3 after the second.
    Managers::EventManager::StartListening("tick", &counter, &Counter::OnMessage);
    Managers::EventManager::StartListening("tick", &counter, &Counter::OnMessage);
    Managers::EventManager::TriggerEvent("tick", {});
    EXPECT_EQ(counter.calls, 2);
    Managers::EventManager::StopListening("tick", &counter, &Counter::OnMessage);
    Managers::EventManager::TriggerEvent("tick", {});
    EXPECT_EQ(counter.calls, 3);
    Managers::EventManager::StopListening("tick", &counter, &Counter::OnMessage);
    Managers::EventManager::TriggerEvent("tick", {});
    EXPECT_EQ(counter.calls, 3);
    // The emptied entry stays.
    ASSERT_EQ(manager->eventDictionary.count("tick"), 1u);
    EXPECT_FALSE(manager->eventDictionary.at("tick").HasListeners());
}

// Three misses are tried: a target that was never registered, an id not in use under the name, and
// a real id under an unknown name. The one true listener has to survive them all, and the unknown
// name must not gain an entry.
TEST_F(EventManagerTest, StoppingAListenerThatWasNeverAddedChangesNothing) {
    int calls = 0;
    int id = Managers::EventManager::StartListening("tick", [&](const Message&) { ++calls; });
    Counter stranger;
    Managers::EventManager::StopListening("tick", &stranger, &Counter::OnMessage);
    Managers::EventManager::StopListening("tick", id + 1000);
    Managers::EventManager::StopListening("unknown", id);
    EXPECT_EQ(Managers::EventManager::I()->eventDictionary.at("tick").listenerCount(), 1);
    EXPECT_EQ(Managers::EventManager::I()->eventDictionary.count("unknown"), 0u);
    Managers::EventManager::TriggerEvent("tick", {});
    EXPECT_EQ(calls, 1);
}

// I() would create a manager object if there were none. Stopping must not do that, so the object
// count stays at 0 and InstanceIfAny, which only looks, still returns null.
TEST_F(EventManagerTest, StoppingWithoutAManagerCreatesNone) {
    Managers::EventManager::StopListening("tick", 1);
    EXPECT_EQ(rt.liveObjectCount(), 0u);
    EXPECT_EQ(Managers::EventManager::InstanceIfAny(), nullptr);
}

// The subscriptions belong to the manager object and go with it when its scene is unloaded. Code
// that wants events in the next scene has to call StartListening again there.
TEST_F(EventManagerTest, ANewManagerAfterASceneChangeStartsEmpty) {
    rt.RegisterScene(1, "next", [](engine::Scene&) {});
    int calls = 0;
    Managers::EventManager::StartListening("tick", [&](const Message&) { ++calls; });
    engine::SceneManager::LoadScene(1);
    // The load takes effect in a step of the runtime, so the trigger below has to come after it.
    rt.Step(1.0f / 60);
    Managers::EventManager::TriggerEvent("tick", {});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Managers::EventManager::I()->eventDictionary.empty());
}

}  // namespace
