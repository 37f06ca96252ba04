// Extension helpers: component-wise vector edits, the two-axis add, random picks, the forward
// shuffle, dictionary text and partial child clearing.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ext/extension_objects.h"
#include "ext/extension_random.h"
#include "ext/extension_vectors.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;

TEST(ExtensionVectorsTest, EachHelperTouchesOnlyItsComponent) {
    const Vec3 v{2, 3, 4};
    const Vec2 w{2, 3};
    struct Case {
        Vec3 actual, expected;
    };
    const Case cases[] = {
        {Extension::OverrideX(v, 9), {9, 3, 4}}, {Extension::OverrideY(v, 9), {2, 9, 4}},
        {Extension::OverrideZ(v, 9), {2, 3, 9}}, {Extension::AddX(v, 1), {3, 3, 4}},
        {Extension::AddY(v, 1), {2, 4, 4}},      {Extension::AddZ(v, 1), {2, 3, 5}},
        {Extension::MuliplyX(v, 2), {4, 3, 4}},  {Extension::MuliplyY(v, 2), {2, 6, 4}},
        {Extension::MuliplyZ(v, 2), {2, 3, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
    EXPECT_EQ(Extension::OverrideX(w, 9), Vec2(9, 3));
    EXPECT_EQ(Extension::OverrideY(w, 9), Vec2(2, 9));
    EXPECT_EQ(Extension::AddX(w, 1), Vec2(3, 3));
    EXPECT_EQ(Extension::AddY(w, 1), Vec2(2, 4));
    EXPECT_EQ(Extension::MuliplyX(w, 2), Vec2(4, 3));
    EXPECT_EQ(Extension::MuliplyY(w, 2), Vec2(2, 6));
}

TEST(ExtensionVectorsTest, AddNeedsAPairOfAxes) {
    const Vec3 v{1, 2, 3};
    const Vec2 a{10, 20};
    EXPECT_EQ(Extension::Add(v, a, Vector3Axis::XY), Vec3(11, 22, 3));
    EXPECT_EQ(Extension::Add(v, a, Vector3Axis::XZ), Vec3(11, 2, 23));
    EXPECT_EQ(Extension::Add(v, a, Vector3Axis::YZ), Vec3(1, 12, 23));
    for (Vector3Axis axes :
         {Vector3Axis::None, Vector3Axis::X, Vector3Axis::Y, Vector3Axis::Z, Vector3Axis::XYZ}) {
        LogCapture log;
        EXPECT_EQ(Extension::Add(v, a, axes), Vec3(0.0f));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_NE(log.lines()[0].text.find(std::string("Vector3Axis.") + Vector3AxisName(axes) + " "),
                  std::string::npos);
    }
}

TEST(ExtensionRandomTest, RandomIndexSkipsExcludedValues) {
    struct Case {
        int start, end;
        std::vector<int> exclude;
        std::set<int> expected;  // every value the draws reach over the seed table; empty: none left
    };
    const Case cases[] = {
        {0, 3, {1, 2, 7}, {0, 3}},       {0, 3, {}, {0, 1, 2, 3}}, {5, 5, {}, {5}},
        {-2, 2, {0, 0, -2, 2}, {-1, 1}},  // a repeated exclusion removes nothing more
        {0, 2, {0, 1, 2}, {}},           {3, 1, {}, {}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        LogCapture log;
        for (uint32_t seed = 0; seed < 40; ++seed) {
            engine::Random::InitState(seed);
            const int value = Extension::RandomIndex(c.start, c.end, c.exclude);
            if (value != -1 || !c.expected.empty()) seen.insert(value);
        }
        EXPECT_EQ(seen, c.expected) << c.start << ".." << c.end;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.expected.empty() ? 40 : 0);
    }
    // A wide range needs no list of its values.
    const int wide = Extension::RandomIndex(0, INT_MAX - 1, {0, 1});
    EXPECT_GE(wide, 2);
}

TEST(ExtensionRandomTest, RandomElementAndCopyExcluding) {
    std::vector<std::string> empty;
    EXPECT_EQ(Extension::RandomElement(empty, true), "");

    std::set<int> seen;
    for (uint32_t seed = 0; seed < 32; ++seed) {
        engine::Random::InitState(seed);
        std::vector<int> list{4, 7, 4};
        const int picked = Extension::RandomElement(list, true);
        seen.insert(picked);
        // The first equal element goes, whichever of the equal ones was drawn.
        EXPECT_EQ(list, picked == 4 ? (std::vector<int>{7, 4}) : (std::vector<int>{4, 4}));
    }
    EXPECT_EQ(seen, (std::set<int>{4, 7}));

    std::vector<int> kept{1, 2, 3};
    Extension::RandomElement(kept, false);
    EXPECT_EQ(kept.size(), 3u);

    const std::vector<int> source{1, 2, 1, 3};
    EXPECT_EQ(Extension::CopyExcluding(source, {1, 4, 3}), (std::vector<int>{2, 1}));
    EXPECT_EQ(Extension::CopyExcluding(source, {1, 1}), (std::vector<int>{2, 3}));
    EXPECT_EQ(source, (std::vector<int>{1, 2, 1, 3}));
}

TEST(ExtensionRandomTest, ShuffleReachesEveryOrderOfAShortList) {
    std::set<std::vector<int>> orders;
    for (uint32_t seed = 0; seed < 48; ++seed) {
        engine::Random::InitState(seed);
        std::vector<int> list{1, 2, 3};
        Extension::Shuffle(list);
        orders.insert(list);
    }
    EXPECT_EQ(orders.size(), 6u);

    std::vector<int> one{5};
    const auto before = engine::Random::GetState();
    Extension::Shuffle(one);
    EXPECT_EQ(engine::Random::GetState(), before);  // nothing to swap, nothing drawn
}

TEST(ExtensionObjectsTest, ToDebugString) {
    EXPECT_EQ(Extension::ToDebugString(std::map<std::string, int>{{"a", 1}, {"b", 2}}), "{a=1,b=2}");
    EXPECT_EQ(Extension::ToDebugString(std::map<int, float>{}), "{}");
    EXPECT_EQ(Extension::ToDebugString(std::map<int, bool>{{3, true}}), "{3=True}");
    EXPECT_EQ(
        Extension::ToDebugString(std::map<std::string, std::optional<int>>{{"gone", std::nullopt}, {"x", 0}}),
        "{gone=,x=0}");
    EXPECT_EQ(Extension::ToDebugString(std::map<std::string, const char*>{{"k", nullptr}}), "{k=}");
}

TEST(ExtensionObjectsTest, DestroyChildrenKeepsTheFirstOnes) {
    engine::Runtime rt;
    engine::SceneObject* root = engine::CreateObject("root");
    auto names = [&] {
        std::string out;
        for (int i = 0; i < root->transform().childCount(); ++i)
            out += root->transform().GetChild(i)->gameObject().name();
        return out;
    };
    for (const char* n : {"a", "b", "c", "d"}) engine::CreateObject(n, &root->transform());

    Extension::DestroyChildren(root->transform(), 9);
    rt.Step(1.0f / 60);
    EXPECT_EQ(names(), "abcd");
    Extension::DestroyChildren(root->transform(), 2);
    EXPECT_EQ(names(), "abcd");  // removed at the end of the frame
    rt.Step(1.0f / 60);
    EXPECT_EQ(names(), "ab");
    Extension::DestroyChildren(root->transform(), -1);
    rt.Step(1.0f / 60);
    EXPECT_EQ(names(), "");
}
