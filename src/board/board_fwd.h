// The board types the match bar and the battle talk to, declared where the board defines them.
#pragma once

namespace GameMechanic::Grid {
class TileItem;
class TileSoldier;
class GridManager;
}  // namespace GameMechanic::Grid
