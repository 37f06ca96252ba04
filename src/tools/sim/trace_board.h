// The board as it stands, read from the game's own tiles and items: the members of the trace's
// "tiles" event.
#pragma once

#include <string>

#include "tools/sim/trace_event.h"

namespace GameMechanic::Grid {
class GridManager;
}

namespace app {

// "cells" (one list per line y, y = 0 first, of one object per tile x), "camera", "origin" and
// "cell_size", written as members of the object `out` is in.
void DescribeBoard(const GameMechanic::Grid::GridManager& grid, TraceWriter& out);
// Everything DescribeBoard reads, packed for comparing, much cheaper to make than the description: two
// boards with equal fingerprints are described alike.
std::string BoardFingerprint(const GameMechanic::Grid::GridManager& grid);

}  // namespace app
