// Array and list helpers: subsets, searches, maxima, concatenation, membership, random picks and the
// shuffles; ListHelper's object switching.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ext/array_ext.h"
#include "ext/list_ext.h"
#include "ext/list_helper.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"

using namespace CorvaneExtensionMethods;
using engine::LogCapture;
using engine::LogLevel;
using Chars = std::vector<char>;

namespace {
constexpr const char* kArrayStartWarning =
    "startIndex should be smaller than array length! It has been set to array length to prevent break the "
    "game.";
constexpr const char* kListStartWarning =
    "startIndex should be smaller than list count! It has been set to list count to prevent breaking the "
    "game.";
}  // namespace

TEST(CollectionsTest, SubsetClampsAndWarnsOnAStartPastTheEnd) {
    const std::array<char, 4> array{'a', 'b', 'c', 'd'};
    const Chars list{'a', 'b', 'c', 'd'};
    struct Case {
        long long start, length;
        Chars expected;
        bool warns;
    };
    const Case cases[] = {
        {3, 5, {'d'}, false},      {2, 2, {'c', 'd'}, false}, {0, 0, {}, false},
        {1, 2, {'b', 'c'}, false}, {4, 1, {}, true},          {9, 3, {}, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(ArrayExt::Subset(array, c.start, c.length), c.expected) << c.start;
        EXPECT_EQ(ListExt::Subset(list, c.start, c.length), c.expected) << c.start;
        EXPECT_EQ(log.Count(LogLevel::Warning, kArrayStartWarning), c.warns ? 1 : 0);
        EXPECT_EQ(log.Count(LogLevel::Warning, kListStartWarning), c.warns ? 1 : 0);
    }
}

TEST(CollectionsTest, IndexOfMaxKeepsTheFirstOfEqualMaxima) {
    struct Case {
        std::vector<int> values;
        int array, list;
    };
    const Case cases[] = {
        {{}, 0, -1},          {{7}, 0, 0},       {{1, 5, 5, 2}, 1, 1},
        {{-3, -1, -2}, 1, 1}, {{4, 4, 4}, 0, 0}, {{1, 2, 9}, 2, 2},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(ArrayExt::IndexOfMax(c.values), c.array);
        EXPECT_EQ(ListExt::IndexOfMax(c.values), c.list);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.values.empty() ? 1 : 0);
    }
}

TEST(CollectionsTest, SearchesAndFilters) {
    const std::vector<int> values{3, 8, 5, 10};
    auto even = [](int v) { return v % 2 == 0; };
    auto negative = [](int v) { return v < 0; };
    EXPECT_EQ(ArrayExt::IndexOfMatchCondition(values, even), 1);
    EXPECT_EQ(ListExt::IndexOfMatchingCondition(values, negative), -1);
    EXPECT_EQ(ArrayExt::FilterWithCondition(values, even), (std::vector<int>{8, 10}));
    EXPECT_EQ(ListExt::FilterWithCondition(values, negative), std::vector<int>{});
    EXPECT_TRUE(ListExt::IsAllMatchWithCondition(std::vector<int>{}, negative));
    EXPECT_FALSE(ArrayExt::IsAllMatchWithCondition(values, even));
    EXPECT_EQ(ListExt::GetEvenIndexedElements(values), (std::vector<int>{3, 5}));
    EXPECT_EQ(ListExt::GetEvenIndexedElements(std::vector<int>{1, 2, 3}), (std::vector<int>{1, 3}));

    LogCapture log;
    EXPECT_EQ(ArrayExt::FindFirstMatchedCondition(values, even), 8);
    EXPECT_EQ(log.lines().size(), 0u);
    const std::vector<std::string> names{"a", "b"};
    auto none = [](const std::string&) { return false; };
    EXPECT_EQ(ArrayExt::FindFirstMatchedCondition(names, none), "");
    EXPECT_EQ(ListExt::FindFirstMatchedCondition(names, none), "");
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "There is no element that matched with given condition, returned default value !"),
              1);
    EXPECT_EQ(
        log.Count(LogLevel::Warning,
                  "There is no element that matched with the given condition. Returning default value!"),
        1);
}

TEST(CollectionsTest, ConcatenateKeepsArgumentOrder) {
    const std::array<int, 2> a{1, 2};
    const std::vector<int> b{3};
    const int c[] = {4, 5};
    EXPECT_EQ(ArrayExt::Concatenate(a, b, c), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ListExt::Concatenate(b, std::vector<int>{}, b), (std::vector<int>{3, 3}));
}

TEST(CollectionsTest, MembershipHelpersActOnTheFirstEqualElement) {
    std::vector<int> list{1, 2, 1};
    ListExt::AddIfNotExists(list, 2);
    ListHelper::AddToList(3, list);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 1, 3}));
    ListExt::RemoveIfExists(list, 1);
    EXPECT_EQ(list, (std::vector<int>{2, 1, 3}));
    ListHelper::RemoveFromList(9, list);
    ListHelper::RemoveFromList(3, list);
    EXPECT_EQ(list, (std::vector<int>{2, 1}));
    EXPECT_FALSE(ListExt::IsEmpty(list));
    for (auto [index, valid] : std::map<long long, bool>{{-1, false}, {0, true}, {1, true}, {2, false}})
        EXPECT_EQ(ListExt::IsValidIndex(list, index), valid) << index;
}

TEST(CollectionsTest, RandomPicksOnEmptyContainers) {
    std::vector<int> empty;
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::out_of_range& e) {
            return std::string(e.what());
        }
        return std::string("no throw");
    };
    EXPECT_EQ(message([&] { ListExt::PickRandom(empty); }),
              "Can not select a random item from an empty list !");
    EXPECT_EQ(message([&] { ListExt::RemoveRandom(empty); }),
              "Can not remove a random item from an empty list !");

    LogCapture log;
    EXPECT_EQ(ArrayExt::GetRandomElement(std::vector<std::string>{}), "");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(CollectionsTest, RemoveRandomTakesOutWhatItReturns) {
    engine::Random::InitState(11);
    std::vector<int> list{10, 20, 30, 40};
    std::multiset<int> taken;
    while (!list.empty()) {
        const std::size_t before = list.size();
        const int item = ListExt::RemoveRandom(list);
        EXPECT_EQ(list.size(), before - 1);
        EXPECT_EQ(std::count(list.begin(), list.end(), item), 0);
        taken.insert(item);
    }
    EXPECT_EQ(taken, (std::multiset<int>{10, 20, 30, 40}));
}

namespace {
// Every order of {1, 2, 3} that `shuffle` produces over a fixed table of seeds.
template <class F>
std::set<std::vector<int>> OrdersOverSeeds(F shuffle) {
    std::set<std::vector<int>> orders;
    for (uint32_t seed = 0; seed < 48; ++seed) {
        engine::Random::InitState(seed);  // also restarts the seeds of fresh generators
        std::vector<int> list{1, 2, 3};
        shuffle(list);
        orders.insert(list);
    }
    return orders;
}
}  // namespace

TEST(CollectionsTest, ShufflesReachEveryOrderOfAShortList) {
    const std::set<std::vector<int>> all{{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
    EXPECT_EQ(OrdersOverSeeds([](std::vector<int>& l) { ListExt::Shuffle(l); }), all);
    EXPECT_EQ(OrdersOverSeeds([](std::vector<int>& l) { ArrayExt::Shuffle(l); }), all);
    EXPECT_EQ(OrdersOverSeeds([](std::vector<int>& l) { ArrayExt::Shuffle(std::span(l)); }), all);
}

TEST(CollectionsTest, ArrayShuffleLeavesTheGlobalSequenceAlone) {
    engine::Random::InitState(5);
    const auto start = engine::Random::GetState();
    std::vector<int> list{1, 2, 3, 4};
    ArrayExt::Shuffle(list);
    EXPECT_EQ(engine::Random::GetState(), start);
    ListExt::Shuffle(list);
    EXPECT_NE(engine::Random::GetState(), start);

    std::vector<int> one{7};
    ListExt::Shuffle(one);
    ArrayExt::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(ListHelperTest, EnableGameObjWithIndexLeavesOnlyThatObjectOn) {
    engine::Runtime rt;
    std::vector<engine::SceneObject*> objects;
    for (const char* name : {"a", "b", "c"}) objects.push_back(engine::CreateObject(name));
    auto activeNames = [&] {
        std::string out;
        for (auto* o : objects) out += o->activeSelf() ? o->name() : "-";
        return out;
    };

    ListHelper::EnableGameObjWithIndex(1, objects);
    EXPECT_EQ(activeNames(), "-b-");

    LogCapture log;
    for (long long bad : {3LL, -1LL}) {
        ListHelper::EnableGameObjWithIndex(bad, objects);
        EXPECT_EQ(activeNames(), "---");
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "There is no item on given index => '3'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "There is no item on given index => '-1'"), 1);

    // Handles to destroyed objects are skipped rather than followed.
    std::vector<engine::Ref<engine::SceneObject>> refs{objects[0], objects[2]};
    engine::DestroyImmediate(objects[0]);
    ListHelper::EnableGameObjWithIndex(1, refs);
    ListHelper::EnableGameObjWithIndex(0, refs);
    EXPECT_FALSE(objects[2]->activeSelf());
}
