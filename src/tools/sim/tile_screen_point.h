// Where a tap on a board tile lands: the middle of the tile's click box (the tile's own position when it
// has none) through a camera. Every scripted tap (sim, soak, the window's --taps) clicks there, and the
// level checker looks there for what would stand in the way.
#pragma once

#include "platform/camera.h"
#include "platform/math.h"

namespace GameMechanic::Grid {
class GridTile;
}

namespace app {

// The screen point, with the camera's depth in z (not above 0: behind the camera).
engine::Vec3 TileScreenPoint(const GameMechanic::Grid::GridTile& tile, const engine::Camera& camera);
// The same point's x and y through a camera's projection worked out once for many tiles.
engine::Vec2 TileScreenPoint(const GameMechanic::Grid::GridTile& tile,
                             const engine::Camera::ScreenProjection& projection);

}  // namespace app
