// GridManager's path search: A* from a tile to each exit tile, the choice of the closest exit, the
// whole-board check that marks every tile with a path, and the spawner refill test of a vacated tile.
//
// The search keeps the rules a level designer's intuition was tuned on: neighbours left, right, below,
// above; the earliest open-list entry wins equal f-costs; a neighbour is rescored only on a strictly better
// g-cost. Membership is kept in a mark per tile rather than by scanning the lists, which changes nothing
// about the order in which tiles are taken.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "board/grid_manager.h"
#include "board/grid_tile.h"
#include "board/soldier_spawner.h"
#include "board/tile_item.h"

namespace GameMechanic::Grid {

namespace {
enum Mark : unsigned char { kNone = 0, kOpen = 1, kClosed = 2 };

// gCost + hCost as the search's integers do it: wrapping, so the "infinite" g-cost of an unscored tile
// gives a value nobody reads rather than undefined behaviour.
int WrappingSum(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Calls visit(index, x, y) for each neighbour of (x, y) on a w x h board, in the searches' order: left,
// right, below, above. Neighbours off the board are left out.
template <class Visit>
void ForEachNeighbour(const GridArray& grid, int x, int y, int w, int h, Visit&& visit) {
    static constexpr int kOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& o : kOffsets) {
        const int nx = x + o[0], ny = y + o[1];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        visit(grid.Index(nx, ny), nx, ny);
    }
}
}  // namespace

int GridManager::CalculateDistanceCost(const GridTile& a, const GridTile& b) const {
    int dx = std::abs(a.x - b.x);
    int dy = std::abs(a.y - b.y);
    return MOVE_DIAGONAL_COST * std::min(dx, dy) + MOVE_STRAIGHT_COST * std::abs(dx - dy);
}

TilePath GridManager::CalculatePath(GridTile& endNode) const {
    TilePath path;
    path.emplace_back(&endNode);
    for (GridTile* node = endNode.cameFromNode.get(); node; node = node->cameFromNode.get())
        path.emplace_back(node);
    std::reverse(path.begin(), path.end());
    return path;
}

std::optional<TilePath> GridManager::FindPath(int startX, int startY, int endX, int endY) {
    GridTile* start = GetGridTile(startX, startY);
    GridTile* end = GetGridTile(endX, endY);
    if (!start || !end) return std::nullopt;
    const int w = _width, h = _height;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Raw tile pointers for this call only; the board cannot change while the search runs.
    std::vector<GridTile*> tiles(count, nullptr);
    for (size_t i = 0; i < count; ++i) tiles[i] = _gridArray.tiles[i].get();

    _openList.clear();
    _closedList.clear();
    _searchMark.assign(count, kNone);
    const size_t startIndex = _gridArray.Index(startX, startY);
    _openList.push_back(startIndex);
    _searchMark[startIndex] = kOpen;

    for (GridTile* tile : tiles) {
        if (!tile) continue;
        tile->cameFromNode.reset();
        tile->gCost = INT_MAX;
        tile->fCost = WrappingSum(tile->gCost, tile->hCost);
    }
    start->gCost = 0;
    start->hCost = CalculateDistanceCost(*start, *end);
    start->fCost = start->gCost + start->hCost;

    while (!_openList.empty()) {
        // Lowest f-cost; a later entry wins only when strictly lower.
        size_t best = 0;
        for (size_t i = 1; i < _openList.size(); ++i)
            if (tiles[_openList[i]]->fCost < tiles[_openList[best]]->fCost) best = i;
        const size_t currentIndex = _openList[best];
        GridTile* current = tiles[currentIndex];
        if (current == end) return CalculatePath(*end);
        _openList.erase(_openList.begin() + static_cast<std::ptrdiff_t>(best));
        _closedList.push_back(currentIndex);
        _searchMark[currentIndex] = kClosed;

        ForEachNeighbour(_gridArray, current->x, current->y, w, h, [&](size_t ni, int, int) {
            GridTile* neighbour = tiles[ni];
            if (!neighbour || _searchMark[ni] == kClosed) return;
            if (!neighbour->isWalkable) {
                _closedList.push_back(ni);
                _searchMark[ni] = kClosed;
                return;
            }
            const int tentative = current->gCost + CalculateDistanceCost(*current, *neighbour);
            if (tentative < neighbour->gCost) {
                neighbour->cameFromNode = current;
                neighbour->gCost = tentative;
                neighbour->hCost = CalculateDistanceCost(*neighbour, *end);
                neighbour->fCost = neighbour->gCost + neighbour->hCost;
                if (_searchMark[ni] != kOpen) {
                    _openList.push_back(ni);
                    _searchMark[ni] = kOpen;
                }
            }
        });
    }
    return std::nullopt;
}

// Every exit is reached by the search along a path with the fewest tiles (its estimate never exceeds the
// true cost, and a step costs the same everywhere), so the exit it would choose is the one a
// breadth-first search from the start reaches first, the smaller x on equal lengths. One breadth-first
// search picks that exit, and one search to it finds the very path a search to every exit would have
// kept. The path list then holds that path alone.
std::optional<TilePath> GridManager::CalculateClosestExitGridTile(int startX, int startY) {
    _pathList.clear();
    _pathCostList.clear();
    GridTile* start = GetGridTile(startX, startY);
    if (!start) return std::nullopt;
    const int w = _width, h = _height;
    for (const auto& exitRef : _exitGridArray) {
        GridTile* exit = exitRef.get();
        if (exit && startX == exit->x && startY == exit->y) {
            _pathList.push_back(TilePath{exitRef});
            _pathCostList.push_back(0);
            return _pathList.back();
        }
    }

    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    _distance.assign(count, -1);
    _frontier.clear();
    const size_t startIndex = _gridArray.Index(startX, startY);
    _distance[startIndex] = 0;
    _frontier.push_back(startIndex);
    int bestDistance = -1;
    int bestX = -1;
    for (size_t head = 0; head < _frontier.size(); ++head) {
        const size_t i = _frontier[head];
        const int d = _distance[i];
        if (bestDistance >= 0 && d >= bestDistance) break;  // every exit at the best length is in
        const int x = static_cast<int>(i / static_cast<size_t>(h)),
                  y = static_cast<int>(i % static_cast<size_t>(h));
        ForEachNeighbour(_gridArray, x, y, w, h, [&](size_t ni, int nx, int ny) {
            const GridTile* neighbour = _gridArray.tiles[ni].get();
            if (!neighbour || _distance[ni] >= 0 || !neighbour->isWalkable) return;
            _distance[ni] = d + 1;
            _frontier.push_back(ni);
            if (ny == h - 1 && (bestDistance < 0 || nx < bestX)) {
                bestDistance = d + 1;
                bestX = nx;
            }
        });
    }
    if (bestDistance < 0) return std::nullopt;
    std::optional<TilePath> path = FindPath(startX, startY, bestX, h - 1);
    if (!path) return std::nullopt;
    _pathCostList.push_back(static_cast<int>(path->size()));
    _pathList.push_back(std::move(*path));
    return _pathList.back();
}

void GridManager::UpdateTileColorsBasedOnPathValidity(int startX, int startY) {
    if (!CalculateClosestExitGridTile(startX, startY)) return;
    if (GridTile* tile = GetGridTile(startX, startY)) {
        tile->hasValidPath = true;
        tile->UpdateTileColor();
    }
}

// A tile has a path exactly when it is on the exit row, or when one of its neighbours belongs to a
// walkable region that touches a walkable exit tile: the search never tests the start tile itself, and
// it reaches an exit iff the exit is connected to the start through walkable tiles. So one flood fill
// from the walkable exits answers every tile at once; the looks are then refreshed in the same order as
// tile-by-tile searches would refresh them.
void GridManager::CheckAllTilesForValidPath() {
    const int w = _width, h = _height;
    if (_gridArray.empty() || w <= 0 || h <= 0) return;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    _reachable.assign(count, 0);
    _frontier.clear();
    auto walkable = [&](size_t i) {
        const GridTile* t = _gridArray.tiles[i].get();
        return t && t->isWalkable;
    };
    for (int x = 0; x < w; ++x) {
        const size_t i = _gridArray.Index(x, h - 1);
        if (walkable(i)) {
            _reachable[i] = 1;
            _frontier.push_back(i);
        }
    }
    while (!_frontier.empty()) {
        const size_t i = _frontier.back();
        _frontier.pop_back();
        const int x = static_cast<int>(i / static_cast<size_t>(h)),
                  y = static_cast<int>(i % static_cast<size_t>(h));
        ForEachNeighbour(_gridArray, x, y, w, h, [&](size_t ni, int, int) {
            if (_reachable[ni] || !walkable(ni)) return;
            _reachable[ni] = 1;
            _frontier.push_back(ni);
        });
    }
    auto reached = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && _reachable[_gridArray.Index(x, y)];
    };
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            GridTile* tile = _gridArray.At(x, y);
            if (!tile) continue;
            const bool hasPath = y == h - 1 || reached(x - 1, y) || reached(x + 1, y) || reached(x, y - 1) ||
                                 reached(x, y + 1);
            if (!hasPath) continue;
            tile->hasValidPath = true;
            tile->UpdateTileColor();
        }
    }
}

bool GridManager::CheckForActivateableTile(int x, int y) {
    using D = SoldierSpawner::DirectionEnum;
    return CheckNeighbor(x, y, 0, 1, D::Down) || CheckNeighbor(x, y, 0, -1, D::Up) ||
           CheckNeighbor(x, y, -1, 0, D::Right) || CheckNeighbor(x, y, 1, 0, D::Left);
}

bool GridManager::CheckNeighbor(int x, int y, int xOffset, int yOffset,
                                SoldierSpawner::DirectionEnum expectedDirection) {
    GridTile* neighbour = GetGridTile(x + xOffset, y + yOffset);
    if (!neighbour) return false;
    TileItem* item = neighbour->tileItem.get();
    if (!item) return false;
    auto* spawner = item->GetComponent<SoldierSpawner>();
    if (!spawner || spawner->GetDirection() != expectedDirection) return false;
    spawner->SpawnNewItem();
    return spawner->GetItemCount() > 0;
}

}  // namespace GameMechanic::Grid
