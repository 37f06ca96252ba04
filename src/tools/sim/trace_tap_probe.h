// Rides on a board tile's scene object while a run is traced: the engine's click dispatch reaches it
// right after the tile's own handler, so it reports every click that reached the tile, as the tile
// saw it. It changes nothing.
#pragma once

#include <functional>

#include "board/grid_tile.h"
#include "platform/component.h"

namespace app {

class TraceTapProbe : public engine::Behaviour {
  public:
    std::function<void(GameMechanic::Grid::GridTile&)> onClick;

    void OnMouseDown() override {
        if (!onClick) return;
        if (auto* tile = GetComponent<GameMechanic::Grid::GridTile>()) onClick(*tile);
    }
};

}  // namespace app
