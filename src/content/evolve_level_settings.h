// The merge models by value: a merged soldier shows the model of the last entry whose EvolveValue it reaches.
#pragma once

#include <vector>

#include "content/data_asset.h"
#include "platform/prefab.h"

namespace Corvane::SO {

struct EvolveData {
    int EvolveValue = 0;                     // smallest merged value that earns this model
    engine::PrefabRef MergeModelController;  // the model's template
};

struct EvolveLevelSettings : DataAsset {
    std::vector<EvolveData> EvolveDatas;  // ascending EvolveValue
};

}  // namespace Corvane::SO
