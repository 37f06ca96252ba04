// What every loaded data asset knows about where it came from, for log lines and tools.
#pragma once

#include <string>

namespace Corvane::SO {

struct DataAsset {
    std::string name;       // file name without extension, like an asset's name in the editor
    std::string assetPath;  // the path it was loaded from; empty for assets built in code
};

}  // namespace Corvane::SO
