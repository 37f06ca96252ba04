// Where a tap on a board tile lands: the middle of the tile's click box (the tile's own position when it
// has none) through a camera. Every scripted tap (sim, soak, the window's --taps) clicks there, and the
// level checker looks there for what would stand in the way.
#pragma once

#include "platform/math.h"

namespace engine {
class Camera;
}
namespace GameMechanic::Grid {
class GridTile;
}

namespace app {

// The screen point, with the camera's depth in z (not above 0: behind the camera).
engine::Vec3 TileScreenPoint(const GameMechanic::Grid::GridTile& tile, const engine::Camera& camera);

}  // namespace app
