// The board's tiles addressed by cell: W x H tiles, tile (x, y) at [x, y]. Holds weak handles, so a copy
// may outlive the board (a delayed shape turn does) and simply finds no tiles any more.
#pragma once

#include <vector>

#include "board/grid_tile.h"
#include "platform/ref.h"

namespace GameMechanic::Grid {

// A walk from an item's tile to an exit tile, both included, each tile next to the one before.
using TilePath = std::vector<engine::Ref<GridTile>>;

struct GridArray {
    int width = 0;
    int height = 0;
    std::vector<engine::Ref<GridTile>> tiles;  // index x * height + y

    GridArray() = default;
    GridArray(int w, int h) : width(w), height(h), tiles(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0)) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // None off the board or when the tile is gone.
    GridTile* At(int x, int y) const { return Contains(x, y) ? tiles[Index(x, y)].get() : nullptr; }
    void Set(int x, int y, GridTile* tile) { tiles[Index(x, y)] = tile; }
    size_t Index(int x, int y) const { return static_cast<size_t>(x) * static_cast<size_t>(height) + y; }
    bool empty() const { return tiles.empty(); }
};

}  // namespace GameMechanic::Grid
