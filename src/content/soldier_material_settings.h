// The soldier colour table: SoldierData.materialIndex is a position in SoldierMaterialDatas.
#pragma once

#include <vector>

#include "content/data_asset.h"
#include "platform/material.h"

namespace Corvane::SO {

struct SoldierColorData {
    int MaterialID = 0;            // a label for the author; look-ups go by list position
    engine::MaterialPtr Material;  // applied to a soldier of this colour
};

struct SoldierMaterialSettings : DataAsset {
    std::vector<SoldierColorData> SoldierMaterialDatas;
};

}  // namespace Corvane::SO
