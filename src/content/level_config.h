// The level list in play order (element 0 is level 1) and the local loop start.
// A listed level that failed to load keeps its position as none, so progression reports it and carries on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/data_asset.h"
#include "content/game_level_data.h"

namespace Corvane::SO {

struct LevelConfig : DataAsset {
    int levelNoToLoopFrom = 2;  // 1-based; used when the remote level options are not in use
    std::vector<std::shared_ptr<GameLevelData>> LevelSOList;
    std::vector<std::string> levelPaths;  // where each entry of LevelSOList was (to be) loaded from
};

}  // namespace Corvane::SO
