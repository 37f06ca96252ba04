// Whether every soldier a level starts with takes a click on each phone screen the game ships for: a tile
// whose screen point lies under an interface element that takes presses, behind another collider or off
// the screen can never be tapped, and a level with such a soldier never ends. The view fits the board to
// each screen; the level's cameraOffset is what a designer moves.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/sim_options.h"
#include "platform/math.h"

namespace app {

// The screens a level must play on: phones tall and short, a tablet, and a phone turned sideways.
inline const std::vector<ScreenSize> kPhoneScreens = {
    {540, 960}, {390, 844}, {480, 1040}, {1080, 2400}, {768, 1024}, {960, 540}};

// "W1xH1,W2xH2,...": none, with the reason in `error`, for an empty list or a size that is not WxH.
std::optional<std::vector<ScreenSize>> ParseScreenList(const std::string& text, std::string& error);

struct UnreachableTile {
    enum class Why { Under, Behind, OffScreen };
    engine::Int2 tile;
    Why why = Why::Under;
    std::string what;  // the interface element over it, or the object whose collider is hit first
};

// The soldiers no click reaches on one screen; empty tiles when every one takes a click.
struct UnreachableReport {
    ScreenSize screen;
    std::vector<UnreachableTile> tiles;
    bool empty() const { return tiles.empty(); }
    size_t size() const { return tiles.size(); }
};

// Plays the level headless until its first tap falls due and clicks nothing, then at each screen in turn
// looks at each tile holding a soldier through the same path a tap takes (the interface's hit test, then
// the main camera's ray). The report of the first screen with such a tile; empty when every one takes a
// click everywhere, and when the level does not start (the search reports that).
UnreachableReport UnreachableTiles(const std::filesystem::path& levelFile, const std::filesystem::path& assetsDir,
                                   const std::vector<ScreenSize>& screens = kPhoneScreens);

// "FILE: tiles (0, 0), (1, 0) lie under AddCollectTileButton at 540x960; move the board with
// cameraOffset", tiles of the same cause together.
std::string DescribeUnreachable(const std::filesystem::path& levelFile, const UnreachableReport& report);

}  // namespace app
