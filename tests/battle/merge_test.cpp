// Merge resolution: the permutation order, the best order with its first maximum, the merge chain of a
// matched group, and the model a merged value earns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/merge_model_controller.h"
#include "battle/permutations.h"
#include "battle/tile_soldier_merge_controller.h"
#include "matchbar/bar_world.h"

namespace bar_test {
namespace {

using GameMechanic::MatchProcessController;

std::vector<std::string> Orders(std::string letters) {
    std::vector<char> list(letters.begin(), letters.end());
    std::vector<std::string> out;
    for (auto& p : GameMechanic::GetPermutations(list)) out.emplace_back(p.begin(), p.end());
    return out;
}

TEST(Permutations, HeapOrderForThreeAndFour) {
    EXPECT_EQ(Orders("abc"), (std::vector<std::string>{"abc", "bac", "cab", "acb", "bca", "cba"}));
    EXPECT_EQ(Orders("abcd"),
              (std::vector<std::string>{"abcd", "bacd", "cabd", "acbd", "bcad", "cbad", "dbac", "bdac",
                                        "adbc", "dabc", "badc", "abdc", "acdb", "cadb", "dacb", "adcb",
                                        "cdab", "dcab", "dcba", "cdba", "bdca", "dbca", "cbda", "bcda"}));
    EXPECT_EQ(Orders("a"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(Orders("").empty());
}

struct OrderCase {
    std::vector<std::string> values;  // in slot order
    std::vector<int> order;           // the chosen order, as slot positions
    int value;
};

TEST(FindMaxResult, ChoosesTheFirstOrderThatReachesTheLargestValue) {
    const std::vector<OrderCase> cases = {
        {{"+3", "x2", "-1"}, {2, 0, 1}, 8},            // the worked example: -1, +3, x2
        {{"+2", "+2", "+2"}, {0, 1, 2}, 6},            // every order equal: slot order
        {{"-1", "x2"}, {0, 1}, 2},                     // a first soldier counts its bare value: 1 x 2
        {{"/2", "+4"}, {0, 1}, 6},                     // bare 2, then + 4
        {{"+1", "+1", "+1", "x9"}, {0, 1, 2, 3}, 27},  // four soldiers: 24 orders
        {{"x0", "-9", "+0"}, {1, 0, 2}, 0},            // bare 9, x 0, + 0: the first order to reach 0
    };
    for (const auto& c : cases) {
        BarWorld w;
        std::vector<TileSoldier*> soldiers;
        for (const auto& v : c.values) soldiers.push_back(w.Soldier(A, v));
        const int before = w.checker->CountOf(A);
        auto ordered = MatchProcessController::I()->FindMaxResult(soldiers);
        ASSERT_EQ(ordered.size(), c.order.size());
        for (size_t k = 0; k < c.order.size(); ++k)
            EXPECT_EQ(ordered[k], soldiers[size_t(c.order[k])]) << c.values[0] << " case, position " << k;
        EXPECT_EQ(MatchProcessController::EvaluateOrder(ordered), c.value) << c.values[0] << " case";
        // The group leaves the colour count once per soldier.
        EXPECT_EQ(w.checker->CountOf(A), before - static_cast<int>(c.values.size()));
    }
}

TEST(MergeChain, TheWorkedExampleMergesIntoTheLastOfTheOrder) {
    BarWorld w;
    TileSoldier* a = w.Soldier(A, "+3");
    TileSoldier* b = w.Soldier(A, "x2");
    TileSoldier* c = w.Soldier(A, "-1");
    engine::Ref<TileSoldier> ra(a), rb(b), rc(c);
    w.Fill({a, b});
    w.Arrive(c);
    w.Advance(0.22f);  // the match: c jumps onto a, then a onto b

    w.Advance(0.32f);
    EXPECT_FALSE(rc);
    ASSERT_TRUE(ra);
    EXPECT_EQ(BarWorld::Label(a), "4");  // 1 + 3, a plain number now
    EXPECT_EQ(a->GetOperator(), u'+');

    w.Advance(0.32f);
    EXPECT_FALSE(ra);
    ASSERT_TRUE(rb);
    EXPECT_EQ(b->GetVal(), 8);
    EXPECT_EQ(BarWorld::Label(b), "8");
    auto* facade = BarWorld::Facade(b);
    EXPECT_EQ(MatchProcessController::I()->LastSoldier(), facade);
    EXPECT_EQ(facade->GetHealthController()->health, 8);
    EXPECT_TRUE(facade->GetTileSoldierAttackController()->IsAttacking());

    // 8 earns the model of the lowest threshold, in the soldier's colour, and the old model is hidden.
    auto* merge = facade->GetTileSoldierMergeController();
    EXPECT_FALSE(merge->defaultModel->activeSelf());
    auto* model =
        merge->modelSpawnPoint->gameObject().GetComponentInChildren<GameMechanic::MergeModelController>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->gameObject().name(), "MergeModelRecruit");
    EXPECT_EQ(model->_renderers[0]->materials[0],
              w.assets.soldierMaterialSettings->SoldierMaterialDatas[A].Material);
    EXPECT_EQ(facade->GetAnimationController()->GetAnimator(), model->GetAnimator());
}

TEST(MergeModels, TheHighestThresholdTheValueReaches) {
    struct Case {
        int value;
        const char* model;
    };
    // The shipped thresholds, down to the smallest value a merge can produce.
    for (const Case& c : {Case{9, "MergeModelRecruit"}, Case{10, "MergeModelSoldier"},
                          Case{149, "MergeModelChampion"}, Case{150, "MergeModelGiant"},
                          Case{-2147483647 - 1, "MergeModelRecruit"}, Case{-40, "MergeModelRecruit"}}) {
        BarWorld w;
        TileSoldier* s = w.Soldier(B, "+1");
        s->SetValue(c.value);
        auto* merge = BarWorld::Facade(s)->GetTileSoldierMergeController();
        merge->SpawnNewModel();
        auto* model =
            merge->modelSpawnPoint->gameObject().GetComponentInChildren<GameMechanic::MergeModelController>();
        ASSERT_NE(model, nullptr) << c.value;
        EXPECT_EQ(model->gameObject().name(), c.model) << c.value;
    }
}

TEST(MergeModels, AValueBelowEveryThresholdKeepsTheModelItHas) {
    BarWorld w;
    TileSoldier* s = w.Soldier(B, "+1");
    auto* merge = BarWorld::Facade(s)->GetTileSoldierMergeController();
    auto settings = std::make_shared<Corvane::SO::EvolveLevelSettings>();
    settings->EvolveDatas = {{10, {"MergeModelSoldier"}}};
    merge->evolveLevelSettings = settings;
    s->SetValue(3);
    engine::LogCapture log;
    merge->SpawnNewModel();
    EXPECT_TRUE(merge->defaultModel->activeSelf());
    EXPECT_EQ(
        merge->modelSpawnPoint->gameObject().GetComponentInChildren<GameMechanic::MergeModelController>(),
        nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "keeps its model"), 1);
}

}  // namespace
}  // namespace bar_test
