/*
 * Walks a target index over the grid that EnemyGenerator holds, along the rows of one column and
 * then on to the next. Only the index is kept here, and it returns to the first cell when a level
 * loads.
 */
#include "battle/enemy_manager.h"

#include "battle/enemy_generator.h"
#include "battle/standard_enemy.h"
#include "core/game_events.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/tween/tweens.h"

namespace GameMechanic {

namespace {
constexpr float kCompletionDelay = 1.0f;
}

void EnemyManager::Inject(engine::Container& container) {
    _levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

void EnemyManager::Awake() { _enemyGenerator = GetComponent<EnemyGenerator>(); }

void EnemyManager::OnEnable() {
    if (!_levelManager) return;
    _levelLoaded = engine::Subscription(_levelManager->OnLevelLoaded, [this] { OnLevelLoaded(); });
}

void EnemyManager::OnDisable() { _levelLoaded.Reset(); }

void EnemyManager::OnLevelLoaded() { _currentTargetEnemyIndex = {0, 0}; }

StandardEnemy* EnemyManager::GetCurrentTargetEnemy() const {
    auto* generator = _enemyGenerator.get();
    if (!generator) return nullptr;
    return generator->EnemyArray().At(_currentTargetEnemyIndex.x, _currentTargetEnemyIndex.y);
}

// Call once per fallen enemy, since each call moves one cell on. In a grid 3 wide and 2 high, (2,
// 0) leads to (0, 1), and (2, 1) leads to (0, 2), which is past the end and wins the level. The
// index then stays there, so GetCurrentTargetEnemy returns null.
void EnemyManager::SetNewTargetEnemy() {
    auto* generator = _enemyGenerator.get();
    const int width = generator ? generator->EnemyArray().width() : 0;
    const int height = generator ? generator->EnemyArray().height() : 0;
    auto& index = _currentTargetEnemyIndex;
    index.x += 1;
    if (index.x >= width) {
        index.x = 0;
        index.y += 1;
    }
    if (index.y >= height) {
        Corvane::Core::GameEvents::GameSuccessEvent.Invoke();
        engine::tween::DelayedCall(kCompletionDelay, [] {
            // Looked up when the delay ends, so the callback keeps hold of nothing that may be
            // gone by then.
            if (auto* gm = ::Managers::GameManager::I()) gm->LevelCompleted();
        });
        return;
    }
    Corvane::Core::GameEvents::NewTargetEnemySettedEvent.Invoke(index);
}

}  // namespace GameMechanic
