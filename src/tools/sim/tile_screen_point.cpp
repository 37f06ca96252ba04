#include "tools/sim/tile_screen_point.h"

#include "board/grid_tile.h"
#include "platform/camera.h"
#include "platform/physics.h"

namespace app {

engine::Vec3 TileScreenPoint(const GameMechanic::Grid::GridTile& tile, const engine::Camera& camera) {
    engine::Vec3 point = tile.transform().position();
    if (engine::Collider* box = tile.collider()) point = box->bounds().center;
    return camera.WorldToScreenPoint(point);
}

}  // namespace app
