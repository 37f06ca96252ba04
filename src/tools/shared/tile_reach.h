// Whether every soldier a level starts with takes a click on the reference screen: a tile whose screen
// point lies under an interface element that takes presses, behind another collider or off the screen
// can never be tapped, and a level with such a soldier never ends. The camera follows the board's size
// by the game's rule; the level's cameraOffset is what a designer moves.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"

namespace app {

inline constexpr int kReferenceScreenWidth = 540;
inline constexpr int kReferenceScreenHeight = 960;

struct UnreachableTile {
    enum class Why { Under, Behind, OffScreen };
    engine::Int2 tile;
    Why why = Why::Under;
    std::string what;  // the interface element over it, or the object whose collider is hit first
};

// Plays the level headless at the reference screen until its first tap falls due and clicks nothing:
// each tile then holding a soldier is looked at through the same path a tap takes (the interface's hit
// test, then the main camera's ray). Empty when every one takes a click, and when the level does not
// start (the search reports that).
std::vector<UnreachableTile> UnreachableTiles(const std::filesystem::path& levelFile,
                                              const std::filesystem::path& assetsDir);

// "FILE: tiles (0, 0), (1, 0) lie under AddCollectTileButton at 540x960; move the board with
// cameraOffset", tiles of the same cause together.
std::string DescribeUnreachable(const std::filesystem::path& levelFile,
                                const std::vector<UnreachableTile>& tiles);

}  // namespace app
