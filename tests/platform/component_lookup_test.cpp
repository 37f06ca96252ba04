// Component lookups by type: the first match in list order, through base classes and interfaces that
// sit at an offset inside the component, the same answer on every object of a type (the lookup keeps
// what it learnt per type), and nothing for a component that is not one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/runtime.h"

using namespace engine;

namespace {

// An interface that is not a component: a lookup for it is a cross-cast to a base at an offset.
struct Damageable {
    virtual ~Damageable() = default;
    virtual int health() const = 0;
    int padding[3] = {1, 2, 3};
};
struct Named {
    virtual ~Named() = default;
    std::string label = "named";
};

class Plain : public Behaviour {};
class Unit : public Behaviour, public Named, public Damageable {
  public:
    int hp = 0;
    int health() const override { return hp; }
};
class Boss : public Unit {};
class Crate : public Component, public Damageable {
  public:
    int health() const override { return 7; }
};

}  // namespace

TEST(ComponentLookupTest, FindsBasesAndInterfacesOnEveryObjectOfAType) {
    Runtime rt;
    std::vector<Unit*> units;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 5; ++i) {
        SceneObject* o = CreateObject("unit" + std::to_string(i));
        o->AddComponent<Plain>();
        Unit* u = i % 2 ? o->AddComponent<Boss>() : o->AddComponent<Unit>();
        u->hp = 10 + i;
        objects.push_back(o);
        units.push_back(u);
    }
    SceneObject* crate = CreateObject("crate");
    Crate* c = crate->AddComponent<Crate>();

    // Twice over, so the second round answers from what the first learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 5; ++i) {
            SceneObject* o = objects[i];
            EXPECT_EQ(o->GetComponent<Unit>(), units[i]);
            EXPECT_EQ(o->GetComponent<Behaviour>(), o->GetComponent<Plain>());  // the first in list order
            Damageable* d = o->GetComponent<Damageable>();
            ASSERT_EQ(d, static_cast<Damageable*>(units[i]));
            EXPECT_EQ(d->health(), 10 + i);
            EXPECT_EQ(o->GetComponent<Named>()->label, "named");
            EXPECT_EQ(o->GetComponent<Boss>() != nullptr, i % 2 == 1);
            EXPECT_EQ(o->GetComponent<Crate>(), nullptr);
            EXPECT_EQ(o->GetComponents<Behaviour>().size(), 2u);
            const SceneObject& constObject = *o;
            EXPECT_EQ(constObject.GetComponent<const Damageable>(), d);
        }
        EXPECT_EQ(crate->GetComponent<Damageable>(), static_cast<Damageable*>(c));
        EXPECT_EQ(crate->GetComponent<Damageable>()->health(), 7);
        EXPECT_EQ(crate->GetComponent<Behaviour>(), nullptr);
        EXPECT_EQ(crate->GetComponent<Unit>(), nullptr);
    }

    // Through the hierarchy: in children depth first, in parents nearest first.
    objects[1]->transform().SetParent(&objects[0]->transform());
    crate->transform().SetParent(&objects[1]->transform());
    EXPECT_EQ(objects[0]->GetComponentsInChildren<Damageable>(),
              (std::vector<Damageable*>{units[0], units[1], c}));
    EXPECT_EQ(crate->GetComponentInParent<Unit>(), units[1]);
    EXPECT_EQ(crate->GetComponentInParent<Boss>(), static_cast<Boss*>(units[1]));
}

TEST(ComponentLookupTest, TheKeptAnswerFollowsComponentsAddedAndDestroyed) {
    Runtime rt;
    SceneObject* o = CreateObject("crate");
    EXPECT_EQ(o->GetComponent<Damageable>(), nullptr);  // "none" is kept too, until the list changes
    Crate* crate = o->AddComponent<Crate>();
    EXPECT_EQ(o->GetComponent<Damageable>(), static_cast<Damageable*>(crate));
    Unit* unit = o->AddComponent<Unit>();
    EXPECT_EQ(o->GetComponent<Damageable>(), static_cast<Damageable*>(crate));  // still the first
    EXPECT_EQ(o->GetComponent<Behaviour>(), unit);
    Destroy(crate);
    EXPECT_EQ(o->GetComponent<Damageable>(), static_cast<Damageable*>(crate));  // until the frame ends
    rt.Step(1.0f / 60);
    EXPECT_EQ(o->GetComponent<Damageable>(), static_cast<Damageable*>(unit));
    EXPECT_EQ(o->GetComponent<Crate>(), nullptr);
}

namespace {
// A line of single bases (the common shape of game components, a template step among them), and shapes
// the line cannot answer for.
template <class T>
class Keeper : public Behaviour {};
class Mid : public Plain {};
class Deep : public Mid {};
class Kept : public Keeper<Kept> {};
class Hidden : private Plain {};
}  // namespace

// The first look of a lookup follows single bases; whenever it answers, dynamic_cast gives the same answer
// (a T part at the object's own address, or none).
TEST(ComponentLookupTest, TheLineOfBasesAnswersAsDynamicCast) {
    Runtime rt;
    SceneObject* o = CreateObject("shapes");
    Deep* deep = o->AddComponent<Deep>();
    Kept* kept = o->AddComponent<Kept>();
    Unit* unit = o->AddComponent<Unit>();
    Crate* crate = o->AddComponent<Crate>();
    using detail::FindInBaseChain;
    struct Case {
        const char* what;
        Component* component;
        const std::type_info& target;
        bool isOne;
    };
    const Case cases[] = {
        {"itself", deep, typeid(Deep), true},
        {"its base", deep, typeid(Mid), true},
        {"a base two steps up", deep, typeid(Plain), true},
        {"the engine's base", deep, typeid(Component), true},
        {"a class below it", deep, typeid(Boss), false},
        {"a class beside it", deep, typeid(Kept), false},
        {"an interface it lacks", deep, typeid(Damageable), false},
        {"a template step", kept, typeid(Keeper<Kept>), true},
        {"past a template step", kept, typeid(Behaviour), true},
        {"another instance of the template", kept, typeid(Keeper<Deep>), false},
        {"two bases", unit, typeid(Damageable), true},
        {"two bases, the line's own", unit, typeid(Behaviour), true},
        {"a component with an interface", crate, typeid(Damageable), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int answer = FindInBaseChain(typeid(*c.component), c.target);
        if (answer >= 0) {
            EXPECT_EQ(answer == 1, c.isOne);
        }
    }
    // Where the line holds, it answers; several bases or a hidden one leave it to dynamic_cast.
#if defined(__GLIBCXX__)
    EXPECT_EQ(FindInBaseChain(typeid(Deep), typeid(Plain)), 1);
    EXPECT_EQ(FindInBaseChain(typeid(Kept), typeid(Keeper<Deep>)), 0);
    EXPECT_EQ(FindInBaseChain(typeid(Unit), typeid(Damageable)), -1);
    EXPECT_EQ(FindInBaseChain(typeid(Hidden), typeid(Plain)), -1);
    EXPECT_EQ(FindInBaseChain(typeid(Deep), typeid(Unit)), 0);  // a target of several bases, a whole line
    EXPECT_EQ(FindInBaseChain(typeid(Boss), typeid(Unit)), 1);  // ... and a line broken above it
    EXPECT_EQ(FindInBaseChain(typeid(Boss), typeid(Plain)), -1);
    EXPECT_EQ(detail::BaseChainDepth(typeid(Deep)), detail::BaseChainDepth(typeid(Plain)) + 2);
    EXPECT_EQ(detail::BaseChainDepth(typeid(Unit)), -1);
#endif
    EXPECT_EQ(o->GetComponent<Mid>(), deep);
    EXPECT_EQ(o->GetComponent<Keeper<Kept>>(), kept);
    EXPECT_EQ(o->GetComponent<Keeper<Deep>>(), nullptr);
    EXPECT_EQ(o->GetComponent<Damageable>(), static_cast<Damageable*>(unit));
}
