// Gold reward per level: LevelCoinList[i] for played-level count i + 1, InfiniteCoinAmount beyond it.
#pragma once

#include <vector>

#include "content/data_asset.h"

namespace Corvane::SO {

struct LevelCoinContainer : DataAsset {
    std::vector<int> LevelCoinList;
    int InfiniteCoinAmount = 100;
};

}  // namespace Corvane::SO
