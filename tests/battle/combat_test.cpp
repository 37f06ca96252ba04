// Soldier combat and the enemies: the exchange of damage, the target order and the win it leads to,
// re-targeting, the victory pose, a walk of no length, the floating numbers, and values that wrap.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "battle/damage_canvas_controller.h"
#include "battle/wrapping_int.h"
#include "matchbar/bar_world.h"

namespace bar_test {
namespace {

using engine::Int2;
using engine::Vec3;

// Where an attacker stops in front of an enemy.
Vec3 Destination(const GameMechanic::StandardEnemy* e, float y) {
    const Vec3 p = e->transform().position();
    return {p.x, y, p.z - 0.5f};
}

// A fighter a short walk in front of the enemy at (x, y).
TileSoldier* FighterBefore(BarWorld& w, int health, int x = 0, int y = 0) {
    const Vec3 e = w.Enemy(x, y)->transform().position();
    return w.Fighter(health, {e.x, 0.0f, e.z - 1.5f});
}

TEST(Combat, BothSidesLoseTheOthersNumber) {
    struct Case {
        int soldier, enemy;
        bool soldierStands, enemyStands;
        const char* label;  // what the survivor shows
        Int2 target;        // the target afterwards
    };
    const std::vector<Case> cases = {
        {10, 7, true, false, "3", {1, 0}},  // the enemy falls; the soldier goes on with 3
        {7, 7, false, false, "", {1, 0}},   // both fall
        {5, 9, false, true, "4", {0, 0}},   // the soldier falls; the enemy keeps 4
    };
    for (const Case& c : cases) {
        BarWorld w;
        w.LoadEnemies({{c.enemy, 100}});
        w.checker->CurrentAttackerCount = 2;
        TileSoldier* s = FighterBefore(w, c.soldier);
        engine::Ref<TileSoldier> soldier(s);
        engine::Ref<GameMechanic::StandardEnemy> enemy(w.Enemy(0, 0));
        BarWorld::Facade(s)->GetTileSoldierAttackController()->Attack();
        w.Advance(0.25f + 0.25f);  // one unit at 4 units a second, then the 0.2 s before the hit

        EXPECT_EQ(static_cast<bool>(soldier), c.soldierStands) << c.soldier << " vs " << c.enemy;
        EXPECT_EQ(static_cast<bool>(enemy), c.enemyStands) << c.soldier << " vs " << c.enemy;
        if (c.soldierStands) {
            EXPECT_EQ(BarWorld::Label(s), c.label);
            EXPECT_EQ(BarWorld::Facade(s)->GetHealthController()->health, 3);
        }
        if (c.enemyStands) {
            EXPECT_EQ(BarWorld::Label(enemy.get()), c.label);
        }
        EXPECT_EQ(w.enemies->CurrentTargetEnemyIndex(), c.target);
        EXPECT_EQ(w.checker->CurrentAttackerCount, c.soldierStands ? 2 : 1);
        EXPECT_EQ(w.checker->EnemyCount, c.enemyStands ? 2 : 1);
    }
}

TEST(Enemies, TargetOrderOfATwoByTwoGridAndTheWin) {
    BarWorld w;
    w.LoadEnemies({{1, 2}, {3, 4}});
    ASSERT_EQ(w.generator->EnemyArray().width(), 2);
    ASSERT_EQ(w.generator->EnemyArray().height(), 2);
    EXPECT_EQ(w.checker->EnemyCount, 4);
    // Rows of the data along local x, its columns along local z, cellSize apart.
    EXPECT_NEAR(w.Enemy(1, 0)->transform().position().x - w.Enemy(0, 0)->transform().position().x, 1.3f,
                1e-4f);
    EXPECT_NEAR(w.Enemy(0, 1)->transform().position().z - w.Enemy(0, 0)->transform().position().z, 1.3f,
                1e-4f);
    EXPECT_EQ(BarWorld::Label(w.Enemy(1, 1)), "4");

    std::vector<Int2> announced;
    const int id = Corvane::Core::GameEvents::NewTargetEnemySettedEvent.AddListener(
        [&](Int2 index) { announced.push_back(index); });
    std::vector<int> fallen;
    engine::Time::setTimeScale(0.0f);  // the completion waits real time, not game time
    for (int k = 0; k < 4; ++k) {
        auto* target = w.enemies->GetCurrentTargetEnemy();
        ASSERT_NE(target, nullptr);
        fallen.push_back(target->GetHealth());
        target->TakeDamage(100);
        w.Advance(kFrame);
    }
    Corvane::Core::GameEvents::NewTargetEnemySettedEvent.RemoveListener(id);
    EXPECT_EQ(fallen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(announced, (std::vector<Int2>{{1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(w.gameSuccessEvents, 1);
    EXPECT_EQ(w.enemies->GetCurrentTargetEnemy(), nullptr);
    EXPECT_EQ(w.checker->EnemyCount, 0);

    w.Advance(0.9f);
    EXPECT_FALSE(w.Finished());
    w.Advance(0.15f);
    EXPECT_TRUE(w.Finished());
    EXPECT_EQ(w.AnalyticsCount("level_completed"), 1);
    engine::Time::setTimeScale(1.0f);
}

TEST(Enemies, TheGridIsBuiltJustAfterTheLevelLoadsAndTheLevelPlacedBeforeTheCamera) {
    BarWorld w;
    w.camera->transform().setPosition({2.0f, 11.0f, 3.0f});
    w.levelManager->currentGameLevelData = EnemyLevel({{3, 4, 5}});
    w.levelManager->OnLevelLoaded.Invoke();
    EXPECT_TRUE(w.generator->EnemyArray().empty());
    w.rt.Step(0.005f);
    EXPECT_TRUE(w.generator->EnemyArray().empty());
    w.rt.Step(0.006f);  // 0.01 s of real time has passed
    ASSERT_EQ(w.generator->EnemyArray().width(), 3);
    EXPECT_EQ(w.checker->EnemyCount, 3);
    auto* placement = GameMechanic::MatchProcessController::I();
    EXPECT_LT(engine::math::Distance(placement->transform().position(), Vec3(2.0f, 0.0f, 10.0f)), 1e-4f);
    // The first enemy at -0.65 per enemy across, plus the authored offset, before the placement.
    const Vec3 local = w.Enemy(0, 0)->transform().localPosition();
    EXPECT_NEAR(local.x, -0.65f * 3 + w.assets.battle.settings.enemyOffset.x, 1e-4f);
    EXPECT_NEAR(local.z, -3.0f + w.assets.battle.settings.enemyOffset.z, 1e-4f);
}

TEST(Enemies, AHitShowsOneFloatingNumberForHalfASecondAndCanGoBelowZero) {
    BarWorld w;
    w.LoadEnemies({{5, 9}});
    auto* enemy = w.Enemy(1, 0);  // not the target: it does not fall twice or move the target
    enemy->TakeDamage(12);
    EXPECT_EQ(BarWorld::Label(enemy), "-3");
    auto numbers = engine::FindObjectsOfType<GameMechanic::DamageCanvasController>();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->damageText->text, "12");
    engine::Ref<GameMechanic::DamageCanvasController> number(numbers[0]);
    w.Advance(0.45f);
    EXPECT_TRUE(number);
    w.Advance(0.1f);
    EXPECT_FALSE(number);
}

TEST(Combat, ANewTargetStopsTheEarlierWalkAndTheStaleArrivalDoesNothing) {
    BarWorld w;
    w.LoadEnemies({{7, 50}});
    w.checker->CurrentAttackerCount = 2;
    auto* first = w.Enemy(0, 0);
    auto* second = w.Enemy(1, 0);
    const Vec3 secondStop = Destination(second, 0.0f);
    // The near soldier stands at the first enemy and trades 7 for 7 with it 0.2 s after it starts.
    TileSoldier* near = w.Fighter(7);
    near->transform().setPosition(Destination(first, 0.0f));
    // The far soldier starts right before the second enemy, slowly, on its way to the first.
    TileSoldier* far = w.Fighter(60, secondStop - Vec3(0.0f, 0.0f, 0.3f));
    auto* farAttack = BarWorld::Facade(far)->GetTileSoldierAttackController();
    farAttack->attackMoveSpeed = 1.0f;
    engine::Ref<TileSoldier> farRef(far);
    BarWorld::Facade(near)->GetTileSoldierAttackController()->Attack();
    farAttack->Attack();
    w.Advance(0.25f);
    ASSERT_EQ(w.enemies->GetCurrentTargetEnemy(), second);

    // It turns to the second enemy from where it stands; nothing pulls it back towards the first, and
    // it strikes the second there: 60 against 50 wins the level.
    w.Advance(1.5f);
    EXPECT_EQ(w.gameSuccessEvents, 1);
    ASSERT_TRUE(farRef);
    EXPECT_EQ(BarWorld::Facade(far)->GetHealthController()->health, 10);
    EXPECT_LT(engine::math::Distance(far->transform().position(), secondStop), 1e-3f);
}

// Two soldiers striking in step: the first fells the enemy, and the second does not strike it again
// (its value is 0 or below and would heal the soldier); it goes on to the next enemy at full strength.
TEST(Combat, ASoldierNeverStrikesAFallenEnemyAndGoesOnToTheNext) {
    BarWorld w;
    w.LoadEnemies({{20, 30}});
    w.checker->CurrentAttackerCount = 2;
    TileSoldier* a = FighterBefore(w, 27);
    TileSoldier* b = FighterBefore(w, 27);
    engine::Ref<GameMechanic::StandardEnemy> first(w.Enemy(0, 0));
    auto* second = w.Enemy(1, 0);
    BarWorld::Facade(a)->GetTileSoldierAttackController()->Attack();
    BarWorld::Facade(b)->GetTileSoldierAttackController()->Attack();
    w.Advance(0.25f + 0.25f);
    EXPECT_FALSE(first);
    auto health = [](TileSoldier* s) { return BarWorld::Facade(s)->GetHealthController()->health; };
    EXPECT_EQ(health(a), 7);
    EXPECT_EQ(health(b), 27);
    EXPECT_EQ(BarWorld::Label(second), "30");
    ASSERT_EQ(w.enemies->GetCurrentTargetEnemy(), second);

    // Both walk on to it and win.
    w.Advance(2.0f);
    EXPECT_EQ(w.gameSuccessEvents, 1);
}

TEST(Combat, SuccessStopsAWalkWhereItStandsAndPlaysVictory) {
    BarWorld w;
    w.LoadEnemies({{5, 9}});
    TileSoldier* walker = FighterBefore(w, 100, 1, 0);
    walker->transform().setPosition(walker->transform().position() - Vec3(0.0f, 0.0f, 4.0f));
    BarWorld::Facade(walker)->GetTileSoldierAttackController()->Attack();
    w.Advance(0.3f);
    w.Enemy(0, 0)->TakeDamage(5);
    w.Enemy(1, 0)->TakeDamage(9);  // the last one: success
    ASSERT_EQ(w.gameSuccessEvents, 1);
    const Vec3 stopped = walker->transform().position();
    w.Advance(1.5f);
    EXPECT_LT(engine::math::Distance(walker->transform().position(), stopped), 1e-4f);
    EXPECT_EQ(BarWorld::Triggers(walker).back(), "Victory");
    // An attack after the win leaves the soldier where it is.
    BarWorld::Facade(walker)->GetTileSoldierAttackController()->Attack();
    w.Advance(0.5f);
    EXPECT_LT(engine::math::Distance(walker->transform().position(), stopped), 1e-4f);
}

TEST(Combat, ASoldierAtItsDestinationArrivesAtOnce) {
    BarWorld w;
    w.LoadEnemies({{50}});
    TileSoldier* s = w.Fighter(5);
    s->transform().setPosition(Destination(w.Enemy(0, 0), 0.0f));
    BarWorld::Facade(s)->GetTileSoldierAttackController()->Attack();
    w.Advance(3 * kFrame);
    auto triggers = BarWorld::Triggers(s);
    ASSERT_FALSE(triggers.empty());
    EXPECT_EQ(triggers.back(), "Attack");
    w.Advance(0.2f);
    EXPECT_EQ(BarWorld::Label(w.Enemy(0, 0)), "45");
}

TEST(Combat, ValuesWrapAtThirtyTwoBits) {
    using namespace GameMechanic;
    EXPECT_EQ(WrappingAdd(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(WrappingSub(INT_MIN, 1), INT_MAX);
    EXPECT_EQ(WrappingSub(-1, INT_MAX), INT_MIN);
    EXPECT_EQ(WrappingMul(65536, 65536), 0);
    EXPECT_EQ(WrappingMul(INT_MAX, 2), -2);
    EXPECT_EQ(WrappingDiv(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(WrappingDiv(-7, 2), -3);
    EXPECT_EQ(WrappingDiv(7, 0), 0);

    // A soldier of negative strength heals its enemy past the largest value: the enemy wraps below zero
    // and falls, and the soldier loses the enemy's former value and wraps to the smallest.
    BarWorld w;
    w.LoadEnemies({{INT_MAX}});
    w.checker->CurrentAttackerCount = 1;
    TileSoldier* s = FighterBefore(w, -1);
    engine::Ref<TileSoldier> soldier(s);
    engine::LogCapture log;
    BarWorld::Facade(s)->GetTileSoldierAttackController()->Attack();
    w.Advance(0.5f);
    EXPECT_EQ(w.gameSuccessEvents, 1);
    EXPECT_FALSE(soldier);
}

}  // namespace
}  // namespace bar_test
