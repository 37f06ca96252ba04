/*
 * Parses a "WxH" window size, rejecting malformed or out-of-range text with an empty optional, and
 * swaps the sides of a size to suit an orientation.
 */
#include "frontend/common/window_size.h"

#include <cctype>

namespace frontend {

WindowSize WindowSize::Oriented(bool wantPortrait) const {
    if (portrait() == wantPortrait || width == height) return *this;
    return {height, width};
}

std::optional<WindowSize> ParseWindowSize(const std::string& text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return std::nullopt;
    auto number = [](const std::string& s) -> std::optional<int> {
        // Five digits at most keep v within 99999, so the int cannot overflow before the range
        // check below.
        if (s.empty() || s.size() > 5) return std::nullopt;
        int v = 0;
        for (char c : s) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) return std::nullopt;
    return WindowSize{*w, *h};
}

}  // namespace frontend
