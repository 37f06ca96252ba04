// The board's path rules written out the plain way, as the reference the board's own search and its
// whole-board check are compared with: fresh lists per search, linear membership tests, a full reset of
// every tile's search fields, one search per exit tile for every tile of the board.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "board/grid_manager.h"
#include "board/grid_tile.h"

namespace board_reference {

using GameMechanic::Grid::GridManager;
using GameMechanic::Grid::GridTile;

// Finds shortest four-way paths with an A* search whose costs and back links live in the grid's
// own tiles. CheckAllTiles asks ClosestExit about every tile, which in turn runs FindPath once per
// exit and keeps the path with the fewest tiles. Each search overwrites the fields of the one
// before, but a returned path is a separate list of tile pointers and stays as it was. The grid is
// held by reference and must outlive the checker.
class ReferencePathCheck {
  public:
    explicit ReferencePathCheck(GridManager& grid) : grid_(grid) {}

    // A diagonal step counts 14 and a straight one 10, so dx 3 and dy 1 give 14 + 20 = 34.
    // FindPath only steps straight, at 10 a tile, so as an estimate this never exceeds the real
    // cost.
    static int Distance(const GridTile& a, const GridTile& b) {
        int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
        return 14 * std::min(dx, dy) + 10 * std::abs(dx - dy);
    }

    // Both positions must lie on the board, because the two tiles are dereferenced unchecked. The
    // start need not be walkable, so a search can begin on an occupied tile; the end must be,
    // unless it is the start itself.
    std::optional<std::vector<GridTile*>> FindPath(int sx, int sy, int ex, int ey) {
        GridTile* start = grid_.GetGridTile(sx, sy);
        GridTile* end = grid_.GetGridTile(ex, ey);
        std::vector<GridTile*> open{start};
        std::vector<GridTile*> closed;
        for (int x = 0; x < grid_.width(); ++x)
            for (int y = 0; y < grid_.height(); ++y) {
                GridTile* t = grid_.GetGridTile(x, y);
                t->cameFromNode.reset();
                t->gCost = INT_MAX;
                // gCost is INT_MAX here and hCost is left from an earlier search, so a signed sum
                // could overflow; the unsigned one wraps. The result is not compared, since a tile
                // gets a new fCost before it joins the open list.
                t->fCost =
                    static_cast<int>(static_cast<uint32_t>(t->gCost) + static_cast<uint32_t>(t->hCost));
            }
        start->gCost = 0;
        start->hCost = Distance(*start, *end);
        start->fCost = start->gCost + start->hCost;
        auto contains = [](const std::vector<GridTile*>& list, GridTile* t) {
            return std::find(list.begin(), list.end(), t) != list.end();
        };
        while (!open.empty()) {
            GridTile* current = open[0];
            // The strict comparison lets the tile added earliest win a tie. Together with the
            // order of the offsets below, this decides which of several equally short paths is
            // returned.
            for (size_t i = 1; i < open.size(); ++i)
                if (open[i]->fCost < current->fCost) current = open[i];
            if (current == end) {
                std::vector<GridTile*> path{end};
                // The start's back link was reset and is never set again, so the walk back ends
                // there.
                for (GridTile* n = end->cameFromNode.get(); n; n = n->cameFromNode.get()) path.push_back(n);
                std::reverse(path.begin(), path.end());
                return path;
            }
            open.erase(std::find(open.begin(), open.end(), current));
            closed.push_back(current);
            const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (const auto& o : offsets) {
                GridTile* n = grid_.GetGridTile(current->x + o[0], current->y + o[1]);
                if (!n || contains(closed, n)) continue;
                if (!n->isWalkable) {
                    closed.push_back(n);
                    continue;
                }
                int tentative = current->gCost + Distance(*current, *n);
                if (tentative < n->gCost) {
                    n->cameFromNode = current;
                    n->gCost = tentative;
                    n->hCost = Distance(*n, *end);
                    n->fCost = n->gCost + n->hCost;
                    if (!contains(open, n)) open.push_back(n);
                }
            }
        }
        return std::nullopt;
    }

    std::optional<std::vector<GridTile*>> ClosestExit(int sx, int sy) {
        std::vector<std::vector<GridTile*>> paths;
        for (const auto& exitRef : grid_.exitGridArray()) {
            GridTile* e = exitRef.get();
            if (sx == e->x && sy == e->y) {
                // Already standing on an exit: the one-tile path replaces whatever earlier exits
                // gave, as nothing can be shorter.
                paths = {{e}};
                break;
            }
            if (auto p = FindPath(sx, sy, e->x, e->y)) paths.push_back(*p);
        }
        if (paths.empty()) return std::nullopt;
        size_t best = 0;
        // Among equally short paths the exit listed first in exitGridArray wins.
        for (size_t i = 1; i < paths.size(); ++i)
            if (paths[i].size() < paths[best].size()) best = i;
        return paths[best];
    }

    // Only ever sets hasValidPath and never clears it, so flags from an earlier state of the board
    // must be reset before the call.
    void CheckAllTiles() {
        for (int x = 0; x < grid_.width(); ++x)
            for (int y = 0; y < grid_.height(); ++y)
                if (ClosestExit(x, y)) {
                    GridTile* t = grid_.GetGridTile(x, y);
                    t->hasValidPath = true;
                    t->UpdateTileColor();
                }
    }

  private:
    GridManager& grid_;
};

}  // namespace board_reference
