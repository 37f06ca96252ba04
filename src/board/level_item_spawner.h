// Fills a freshly built board with the level's content in two passes: every tile gets its item, then every
// blocked tile gets the piece whose shape fits its blocked neighbours, turned a moment later. Announces the
// filled board on GameEvents::AfterAllLevelSpawned, once per level, before any turn runs.
#pragma once

#include <memory>

#include "board/grid_array.h"
#include "content/game_level_data.h"
#include "content/item_data.h"
#include "platform/component.h"

namespace Marlune::Managers {
class LevelManager;
}

namespace GameMechanic::Grid {

class LevelItemSpawner : public engine::Behaviour {
  public:
    static constexpr float kTurnDelay = 0.01f;

    void Inject(engine::Container& container) override;
    void SpawnItems(const GridArray& gridArray);

  private:
    void SpawnTileItems(const GridArray& gridArray);
    void SpawnCloseTiles(const GridArray& gridArray);
    int CountCloseTiles(const GridArray& gridArray, int x, int y) const;
    void ModifyTileBasedOnCloseCount(const GridArray& gridArray, int x, int y, int closeCount);
    void SetTileForZeroNeighbour(const GridArray& gridArray, int x, int y, Corvane::SO::ItemData& newData);
    void SetTileForOneNeighbour(const GridArray& gridArray, int x, int y, Corvane::SO::ItemData& newData);
    void SetTileForTwoNeighbour(const GridArray& gridArray, int x, int y, Corvane::SO::ItemData& newData);
    void SetTileForThreeNeighbour(const GridArray& gridArray, int x, int y, Corvane::SO::ItemData& newData);

    Marlune::Managers::LevelManager* _levelManager = nullptr;
    std::shared_ptr<Corvane::SO::GameLevelData> _gameLevelData;
};

}  // namespace GameMechanic::Grid
