// The soldier colour table: SoldierData.materialIndex is a position in SoldierMaterialDatas.
#pragma once

#include <vector>

#include "content/data_asset.h"
#include "platform/material.h"
#include "platform/render.h"

namespace Corvane::SO {

struct SoldierColorData {
    int MaterialID = 0;            // a label for the author; look-ups go by list position
    engine::MaterialPtr Material;  // applied to a soldier of this colour
    // The shape of the plate under the soldier's value, in the material's colour: a second sign of the
    // colour for players who cannot tell some colours apart. The value is written in LabelColor on it.
    engine::TextPlate Mark = engine::TextPlate::Circle;
    engine::Rgba LabelColor = engine::Rgba::White();
};

struct SoldierMaterialSettings : DataAsset {
    std::vector<SoldierColorData> SoldierMaterialDatas;
};

}  // namespace Corvane::SO
