// The enemy grid of a level: built 0.01 s after the level loads, one enemy per data cell.
#include "battle/enemy_generator.h"

#include <algorithm>

#include "battle/match_process_controller.h"
#include "battle/standard_enemy.h"
#include "content/game_level_data.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/tween/tweens.h"

namespace GameMechanic {

namespace {
constexpr float kBuildDelay = 0.01f;
// Shift along x per row, half the default cellSize of 1.3: a grid of 4 rows starts at x = -2.6.
constexpr float kOriginStepX = -0.65f;
constexpr float kOriginZ = -3.0f;
}  // namespace

void EnemyGenerator::Inject(engine::Container& container) {
    _levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

void EnemyGenerator::OnEnable() {
    if (!_levelManager) return;
    _levelLoaded = engine::Subscription(_levelManager->OnLevelLoaded, [this] { OnLevelLoaded(); });
}

// The callback holds a bare this, so it must not stay subscribed while the component is disabled.
void EnemyGenerator::OnDisable() { _levelLoaded.Reset(); }

void EnemyGenerator::OnLevelLoaded() {
    // The component may be destroyed during the delay; the callback then finds null and builds
    // nothing.
    engine::Ref<EnemyGenerator> self(this);
    engine::tween::DelayedCall(kBuildDelay, [self] {
        if (auto* me = self.get()) me->BuildLevel();
    });
}

void EnemyGenerator::BuildLevel() {
    _matchProcessController = GetComponentInParent<MatchProcessController>();
    _gameLevelData = _levelManager ? _levelManager->GetCurrentGameLevelData() : nullptr;
    if (!_gameLevelData || _gameLevelData->EnemyDataColumnList.empty()) {
        // Level data is checked on load, so this is a level that never got there: nothing to fight.
        engine::Log::Warning("EnemyGenerator: the level has no enemies; no enemy grid is built");
        // Otherwise the enemies of the level before would stay on the field.
        ClearEnemies();
        return;
    }
    // The first column alone sets the row count for the whole grid.
    const int rows = static_cast<int>(_gameLevelData->EnemyDataColumnList[0].EnemyDataRowList.size());
    const int columns = static_cast<int>(_gameLevelData->EnemyDataColumnList.size());
    // SpawnEnemies places its cells from this origin, so it has to be set first.
    originPosition = {kOriginStepX * rows, 0.0f, kOriginZ};
    SpawnEnemies(rows, columns);
    if (auto* controller = _matchProcessController.get()) controller->InitializePosition();
}

// Replaces the whole grid. With 3 rows, 3 columns, the default cell size and no offset, the rows
// stand at x = -1.95, -0.65 and 0.65 and the columns at z = -3, -1.7 and -0.4.
void EnemyGenerator::SpawnEnemies(int width, int height) {
    ClearEnemies();
    enemyArray = EnemyGrid(width, height);
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            auto* object = engine::Instantiate(standardEnemyPrefab.name, &transform());
            // The cell stays empty, and At returns null for it.
            if (!object) continue;
            object->transform().setLocalPosition({cellSize * i + originPosition.x + _offset.x,
                                                  originPosition.y + _offset.y,
                                                  cellSize * j + originPosition.z + _offset.z});
            auto* enemy = object->GetComponent<StandardEnemy>();
            if (!enemy) continue;
            // A cell without data still gets its enemy in the grid, only without the InitData
            // call.
            const Corvane::SO::EnemyData* data = _gameLevelData ? _gameLevelData->EnemyAt(i, j) : nullptr;
            if (data) enemy->InitData(*data);
            enemyArray.Set(i, j, enemy);
        }
    }
}

void EnemyGenerator::ClearEnemies() {
    if (enemyArray.empty()) return;
    // Enemies that have already fallen come back as null here and are passed over.
    for (const auto& enemy : enemyArray.cells())
        if (auto* e = enemy.get()) engine::Destroy(&e->gameObject());
    enemyArray = EnemyGrid();
}

// Works out the origin from the width instead of reading originPosition, so it can answer before a
// grid is built. The formula must stay in step with BuildLevel and SpawnEnemies. A side of 0 or 1
// adds no length, so both corners agree on that axis.
std::pair<engine::Vec3, engine::Vec3> EnemyGenerator::LocalCellExtents(int width, int height) const {
    const engine::Vec3 origin{kOriginStepX * width, 0.0f, kOriginZ};
    const engine::Vec3 first = origin + _offset;
    const engine::Vec3 last = first + engine::Vec3(cellSize * float(std::max(width - 1, 0)), 0.0f,
                                                   cellSize * float(std::max(height - 1, 0)));
    return {first, last};
}

engine::Vec3 EnemyGenerator::GetWorldPosition(int x, int y) const {
    return {cellSize * x + originPosition.x, originPosition.y, cellSize * y + originPosition.z};
}

}  // namespace GameMechanic
