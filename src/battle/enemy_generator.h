// Builds the level's enemy grid 0.01 s after the level loads: one enemy per data cell, rows along local
// x and columns along local z, then places the level before the camera.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/subscription.h"

namespace engine {
class Container;
}
namespace Marlune::Managers {
class LevelManager;
}
namespace Corvane::SO {
struct GameLevelData;
}

namespace GameMechanic {

class StandardEnemy;
class MatchProcessController;

// The grid, indexed [i, j]: i along a data column's rows (width), j along the columns (height).
class EnemyGrid {
  public:
    EnemyGrid() = default;
    EnemyGrid(int width, int height) : width_(width), height_(height), cells_(size_t(width) * height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return cells_.empty(); }
    bool Contains(int i, int j) const { return i >= 0 && j >= 0 && i < width_ && j < height_; }
    StandardEnemy* At(int i, int j) const { return Contains(i, j) ? cells_[Index(i, j)].get() : nullptr; }
    void Set(int i, int j, StandardEnemy* e);
    const std::vector<engine::Ref<StandardEnemy>>& cells() const { return cells_; }

  private:
    size_t Index(int i, int j) const { return size_t(j) * width_ + i; }
    int width_ = 0;
    int height_ = 0;
    std::vector<engine::Ref<StandardEnemy>> cells_;
};

class EnemyGenerator : public engine::Behaviour {
  public:
    engine::PrefabRef standardEnemyPrefab;  // authored
    engine::Vec3 _offset{0.0f};
    float cellSize = 1.3f;
    engine::Vec3 originPosition{0.0f};

    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnEnemies(int width, int height);
    // Where the cells of a grid of that size stand, local to the generator: (min x, min z) and
    // (max x, max z) of the cell positions.
    std::pair<engine::Vec3, engine::Vec3> LocalCellExtents(int width, int height) const;
    const EnemyGrid& EnemyArray() const { return enemyArray; }

  private:
    void OnLevelLoaded();
    void BuildLevel();
    void ClearEnemies();
    engine::Vec3 GetWorldPosition(int x, int y) const;

    Marlune::Managers::LevelManager* _levelManager = nullptr;
    engine::Ref<MatchProcessController> _matchProcessController;
    EnemyGrid enemyArray;
    std::shared_ptr<const Corvane::SO::GameLevelData> _gameLevelData;
    engine::Subscription _levelLoaded;
};

}  // namespace GameMechanic
