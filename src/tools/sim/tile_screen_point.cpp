/*
 * Projects one shared world point per tile, so a single camera and a precomputed projection aim at
 * the same spot.
 */
#include "tools/sim/tile_screen_point.h"

#include "board/grid_tile.h"
#include "platform/camera.h"
#include "platform/physics.h"

namespace app {

namespace {

// The box's centre need not match the tile's position, so the collider is asked first.
engine::Vec3 ClickPoint(const GameMechanic::Grid::GridTile& tile) {
    if (engine::Collider* box = tile.collider()) return box->bounds().center;
    return tile.transform().position();
}

}  // namespace

engine::Vec3 TileScreenPoint(const GameMechanic::Grid::GridTile& tile, const engine::Camera& camera) {
    return camera.WorldToScreenPoint(ClickPoint(tile));
}

engine::Vec2 TileScreenPoint(const GameMechanic::Grid::GridTile& tile,
                             const engine::Camera::ScreenProjection& projection) {
    return projection.Point(ClickPoint(tile));
}

}  // namespace app
