// Window sizes as the command line gives them ("540x960").
#pragma once

#include <optional>
#include <string>

namespace frontend {

struct WindowSize {
    int width = 540;
    int height = 960;
    bool portrait() const { return height >= width; }
    // The same window turned to the other orientation when it does not match `portrait`.
    WindowSize Oriented(bool portrait) const;
};

// "WxH" with both sides from 64 to 16384 pixels; none for anything else.
std::optional<WindowSize> ParseWindowSize(const std::string& text);

}  // namespace frontend
