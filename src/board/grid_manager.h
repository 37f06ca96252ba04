// The board: builds a level's tiles, lays them out on the horizontal plane, marks the exit row, places the
// board camera and hands the tiles to the level item spawner. Afterwards it is the registry through which
// the other board parts reach a tile by its coordinates, and the owner of the path search to the exit row.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/grid_array.h"
#include "board/soldier_spawner.h"
#include "content/game_level_data.h"
#include "core/singleton.h"
#include "platform/math.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/subscription.h"

namespace Marlune::Managers {
class LevelManager;
}

namespace GameMechanic::Grid {

class GridTile;
class LevelItemSpawner;

class GridManager : public Corvane::Core::Singleton<GridManager> {
  public:
    static constexpr std::string_view kTypeName = "_02_Dev.Scripts.GameMechanic.Grid.GridManager";
    static constexpr int MOVE_STRAIGHT_COST = 10;
    static constexpr int MOVE_DIAGONAL_COST = 14;

    // Authored on the board's scene object.
    float cellSizeSize = 1.0f;
    engine::Vec3 originPositionSize{0.0f, 0.0f, 0.0f};  // x and y used; z comes from the board's height
    engine::PrefabRef gridTilePrefab;
    engine::Ref<LevelItemSpawner> levelItemSpawner;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Vec3 camOffset{0.0f, 0.0f, 0.0f};  // only x is used

    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void OnDisable() override;

    void GenerateLevel(std::shared_ptr<Corvane::SO::GameLevelData> gameLevelData);
    void SpawnGrid(int width, int height, float cellSize, engine::Vec3 originPosition);
    engine::Vec3 GetWorldPosition(int x, int y) const;
    // Where SpawnGrid puts the board camera for a board of that size.
    engine::Vec3 CameraPlacement(int width, int height, float cellSize, engine::Vec3 originPosition) const;
    GridTile* GetGridTile(int x, int y) const;
    void SetCameraOffset();

    // Marks every tile that has a path to an exit and refreshes its item's look. Same outcome, tile for
    // tile and call for call, as asking CalculateClosestExitGridTile of every tile, x outer and y inner.
    void CheckAllTilesForValidPath();
    void UpdateTileColorsBasedOnPathValidity(int startX, int startY);
    // The shortest path from (startX, startY) to an exit tile; on equal length the exit with smaller x.
    // The path list and its costs hold that path alone afterwards.
    std::optional<TilePath> CalculateClosestExitGridTile(int startX, int startY);
    // A* over walkable tiles; the start tile is never tested for walkability.
    std::optional<TilePath> FindPath(int startX, int startY, int endX, int endY);
    // Asks the spawners around a vacated tile (above, below, left, right) to refill it; true when one will.
    bool CheckForActivateableTile(int x, int y);

    int width() const { return _width; }
    int height() const { return _height; }
    float cellSize() const { return _cellSize; }
    engine::Vec3 originPosition() const { return _originPosition; }
    const GridArray& gridArray() const { return _gridArray; }
    const std::vector<engine::Ref<GridTile>>& exitGridArray() const { return _exitGridArray; }
    const std::vector<TilePath>& pathList() const { return _pathList; }
    const std::vector<int>& pathCostList() const { return _pathCostList; }
    std::shared_ptr<Corvane::SO::GameLevelData> gameLevelData() const { return _gameLevelData; }

  private:
    void OnLevelLoaded();
    // At the start of a level: every empty tile a spawner faces asks for its first delivery.
    void FeedEmptyTiles();
    void ClearLevel();
    int CalculateDistanceCost(const GridTile& a, const GridTile& b) const;
    TilePath CalculatePath(GridTile& endNode) const;
    bool CheckNeighbor(int x, int y, int xOffset, int yOffset,
                       SoldierSpawner::DirectionEnum expectedDirection);

    Marlune::Managers::LevelManager* _levelManager = nullptr;
    engine::Subscription _levelLoaded;
    GridArray _gridArray;  // empty before the first level and right after ClearLevel
    std::vector<engine::Ref<GridTile>> _exitGridArray;
    // Search scratch, as tile indices of _gridArray: open list in insertion order, closed list.
    std::vector<size_t> _openList, _closedList;
    std::vector<unsigned char> _searchMark;
    std::vector<int> _pathCostList;
    std::vector<TilePath> _pathList;
    std::vector<unsigned char> _reachable;  // whole-board check scratch
    std::vector<size_t> _frontier;          // also the closest exit's breadth-first queue
    std::vector<int> _distance;             // tiles from the start, -1 for tiles not reached
    int _width = 0, _height = 0;
    float _cellSize = 0.0f;
    engine::Vec3 _originPosition{0.0f};
    std::shared_ptr<Corvane::SO::GameLevelData> _gameLevelData;
};

}  // namespace GameMechanic::Grid
