// Background colour and environment template of a level look. Authored content that nothing reads yet.
#pragma once

#include "content/data_asset.h"
#include "platform/math.h"
#include "platform/prefab.h"

namespace Corvane::SO {

struct EnvironmentOptions : DataAsset {
    engine::Rgba bgColor;
    engine::PrefabRef levelEnvironment;
};

}  // namespace Corvane::SO
