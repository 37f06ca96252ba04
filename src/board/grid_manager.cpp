// GridManager: building a level's board, its layout in the world and the tile registry. The path search
// lives in grid_manager_path.cpp.
#include "board/grid_manager.h"

#include <string>

#include "board/grid_tile.h"
#include "board/level_item_spawner.h"
#include "board/tile_item.h"
#include "ext/extension.h"
#include "flow/level_manager.h"
#include "platform/di/container.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace GameMechanic::Grid {

using engine::Vec3;

// Has to run before OnEnable, which subscribes only when _levelManager is set.
void GridManager::Inject(engine::Container& container) {
    _levelManager = container.TryResolve<Marlune::Managers::LevelManager>();
}

void GridManager::OnEnable() {
    if (!_levelManager) return;
    _levelLoaded = engine::Subscription(_levelManager->OnLevelLoaded, [this] { OnLevelLoaded(); });
}

void GridManager::OnDisable() { _levelLoaded.Reset(); }

// The order matters: feeding needs the tiles and items in place, and the path check comes last
// because feeding can turn tiles unwalkable.
void GridManager::OnLevelLoaded() {
    GenerateLevel(_levelManager->GetCurrentGameLevelData());
    FeedEmptyTiles();
    CheckAllTilesForValidPath();
}

void GridManager::FeedEmptyTiles() {
    // A spawner refills the tile it faces when a tap empties it; one that faces a tile the level leaves
    // empty gets the same call at the start, or its queue (already in the win and loss counts) would
    // never come.
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            GridTile* tile = GetGridTile(x, y);
            if (!tile || tile->tileItem || !tile->isWalkable) continue;
            // The tile counts as taken from now on, although its item is still to come, so no path
            // leads through it.
            if (CheckForActivateableTile(x, y)) tile->isWalkable = false;
        }
}

// The old board goes before the data is checked, so a null level leaves no tiles behind.
void GridManager::GenerateLevel(std::shared_ptr<Corvane::SO::GameLevelData> gameLevelData) {
    ClearLevel();
    if (!engine::WarnUnless(gameLevelData, "GridManager: no level data, the board stays empty")) return;
    _gameLevelData = std::move(gameLevelData);
    // The outer list holds the board's lines and its first entry sets the width for all of them: 9
    // entries, the first with 5 cells, give a board 5 wide and 9 high.
    int w = _gameLevelData->LevelSoldierDataColumn.empty()
                ? 0
                : static_cast<int>(_gameLevelData->LevelSoldierDataColumn[0].LevelSoldierDataRowList.size());
    int h = static_cast<int>(_gameLevelData->LevelSoldierDataColumn.size());
    _width = w;
    _height = h;
    _exitGridArray.assign(static_cast<size_t>(w), {});
    // Taller boards start nearer the camera: depth 4 for no lines, 0 for nine, negative beyond.
    float z0 = Extension::Remap(static_cast<float>(h), 0, 9, 4, 0);
    SpawnGrid(w, h, cellSizeSize, Vec3(originPositionSize.x, originPositionSize.y, z0));
    if (auto* spawner = levelItemSpawner.get())
        spawner->SpawnItems(_gridArray);
    else
        engine::Log::Warning("GridManager: no level item spawner, the board stays without items");
}

void GridManager::ClearLevel() {
    if (_gridArray.empty()) return;
    // Handles of holes or of tiles already gone give null and are skipped.
    for (auto& ref : _gridArray.tiles)
        if (GridTile* tile = ref.get()) engine::DestroyImmediate(&tile->gameObject());
    // The fresh array has width 0, so GetGridTile finds nothing even while _width and _height
    // still hold the old size.
    _gridArray = GridArray();
}

void GridManager::SpawnGrid(int width, int height, float cellSize, Vec3 originPosition) {
    _width = width;
    _height = height;
    // Cell size and origin are stored before the loop because GetWorldPosition reads them from the
    // members.
    _cellSize = cellSize;
    _originPosition = originPosition;
    _gridArray = GridArray(width, height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // Tiles sit one full cell further along x and z than GetWorldPosition says, and
            // slightly raised. With cell size 1 and origin 0, tile (2, 3) lands at (3, 0.01, 4).
            Vec3 pos = GetWorldPosition(x, y) + Vec3(cellSize, 0.01f, cellSize);
            engine::SceneObject* obj =
                engine::Instantiate(gridTilePrefab.name, pos, engine::math::Identity(), &transform());
            GridTile* tile = obj ? obj->GetComponent<GridTile>() : nullptr;
            if (!tile) {
                engine::Log::Warning("GridManager: the tile template \"" + gridTilePrefab.name +
                                     "\" has no GridTile; the board has a hole at " + std::to_string(x) +
                                     "," + std::to_string(y));
                // The faulty copy is removed at once, and its cell keeps the empty handle that
                // GridArray started with.
                if (obj) engine::DestroyImmediate(obj);
                continue;
            }
            tile->isWalkable = true;
            obj->setName("Tile " + std::to_string(x) + "," + std::to_string(y));
            tile->x = x;
            tile->y = y;
            _gridArray.Set(x, y, tile);
        }
    }
    _exitGridArray.assign(static_cast<size_t>(width), {});
    // The exits are the line with the highest y. A hole there leaves an empty entry, so the index
    // still equals the tile's x.
    for (int i = 0; i < width; ++i) {
        GridTile* tile = _gridArray.At(i, height - 1);
        _exitGridArray[static_cast<size_t>(i)] = tile;
        if (tile) tile->exitTile = true;
    }
    if (engine::Transform* cam = cameraTransform.get())
        cam->setPosition(CameraPlacement(width, height, cellSize, originPosition));
}

// Centres on the board in x and z, and rises with width plus height. A 5 by 9 board with cell size
// 1, zero origin and zero offset gives x 2.5, y about 12.14 and z 3.5, the last being -1 from the
// remap plus 4.5.
Vec3 GridManager::CameraPlacement(int width, int height, float cellSize, Vec3 originPosition) const {
    float cx = camOffset.x + (cellSize * static_cast<float>(width) + originPosition.x) / 2.0f;
    float cy = Extension::Remap(static_cast<float>(width + height), 4, 18, 10, 13) + originPosition.y / 2.0f;
    float cz = Extension::Remap(static_cast<float>(height), 2, 9, 0, -1) +
               (cellSize * static_cast<float>(height) + originPosition.z) / 2.0f;
    return Vec3(cx, cy, cz);
}

Vec3 GridManager::GetWorldPosition(int x, int y) const {
    return Vec3(_cellSize * static_cast<float>(x) + _originPosition.x, _originPosition.y,
                _cellSize * static_cast<float>(y) + _originPosition.z);
}

// Null means either off the board or a hole, so callers needn't check the range first.
GridTile* GridManager::GetGridTile(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return nullptr;
    return _gridArray.At(x, y);
}

// Adds the level's own offset to wherever the camera is now, so it belongs after SpawnGrid, which
// sets an absolute position, and a second call would add the offset again.
void GridManager::SetCameraOffset() {
    engine::Transform* cam = cameraTransform.get();
    if (!cam || !_gameLevelData) return;
    cam->setPosition(cam->position() + _gameLevelData->cameraOffset);
}

}  // namespace GameMechanic::Grid
