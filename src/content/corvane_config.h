// General settings bound in the injection container: developer displays, the unread game speed and the
// screen orientation the game manager applies when it starts.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "content/data_asset.h"
#include "content/enum_info.h"

namespace Marlune::Config {

enum class ScreenOrientation {
    Portrait = 0,
    PortraitUpsideDown = 1,
    LandscapeLeft = 2,
    LandscapeRight = 3,
    AutoRotation = 4
};

struct CorvaneConfig : Corvane::SO::DataAsset {
    bool fpsDisplayEnabled = false;
    bool debugConsoleEnabled = true;
    float modifiedGameSpeed = 0.0f;  // authored range 0 to 5; nothing reads it
    ScreenOrientation screenOrientation = ScreenOrientation::Portrait;
};

}  // namespace Marlune::Config

namespace Corvane::SO {

template <>
struct EnumInfo<Marlune::Config::ScreenOrientation> {
    using O = Marlune::Config::ScreenOrientation;
    static constexpr std::string_view kTypeName = "ScreenOrientation";
    static constexpr std::array<std::pair<std::string_view, O>, 6> kValues{{
        {"Portrait", O::Portrait},
        {"PortraitUpsideDown", O::PortraitUpsideDown},
        {"LandscapeLeft", O::LandscapeLeft},
        {"LandscapeRight", O::LandscapeRight},
        {"AutoRotation", O::AutoRotation},
        {"Landscape", O::LandscapeLeft},
    }};
};

}  // namespace Corvane::SO
