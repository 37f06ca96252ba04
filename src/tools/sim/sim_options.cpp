/*
 * Turns the text forms of a run's options into values, and taps back into text. Malformed text
 * gives an empty optional and not a partial result. Board lists are cut at the bars and each piece
 * goes through the plain tap parser, whose error is passed on.
 */
#include "tools/sim/sim_options.h"

#include <charconv>
#include <sstream>

#include "content/content_loader.h"

namespace app {

namespace {

// The whole text must be consumed, so "3" passes while "3a" and "+3" do not. `out` may be written
// even on failure, so use it only after true.
bool ParseCoordinate(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // A tile lies on a board of at most Corvane::SO::kMaxBoardSize cells each way.
    return ec == std::errc() && ptr == end && out >= 0 && out < Corvane::SO::kMaxBoardSize;
}

}  // namespace

std::optional<std::vector<engine::Int2>> ParseTaps(const std::string& text, std::string& error) {
    std::vector<engine::Int2> taps;
    std::istringstream in(text);
    std::string pair;
    // Any white space separates pairs, so "1, 2" splits into "1," and "2" and is refused. Empty
    // text gives an empty list, not an error.
    while (in >> pair) {
        const size_t comma = pair.find(',');
        int x = 0, y = 0;
        if (comma == std::string::npos || !ParseCoordinate(std::string_view(pair).substr(0, comma), x) ||
            !ParseCoordinate(std::string_view(pair).substr(comma + 1), y)) {
            error = "tap \"" + pair + "\" is not X,Y with two whole numbers from 0 to " +
                    std::to_string(Corvane::SO::kMaxBoardSize - 1);
            return std::nullopt;
        }
        taps.push_back({x, y});
    }
    return taps;
}

std::optional<std::vector<std::vector<engine::Int2>>> ParseBoardTaps(const std::string& text,
                                                                     std::string& error) {
    std::vector<std::vector<engine::Int2>> boards;
    size_t start = 0;
    for (;;) {
        // An empty piece still counts as a board: "1,2||3,4" gives three lists, the second without
        // taps, and empty text gives one empty list.
        const size_t bar = text.find('|', start);
        auto taps =
            ParseTaps(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start), error);
        if (!taps) return std::nullopt;
        boards.push_back(std::move(*taps));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return boards;
}

std::string FormatTaps(const std::vector<engine::Int2>& taps) {
    std::string out;
    for (const auto& t : taps) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t.x) + "," + std::to_string(t.y);
    }
    return out;
}

std::optional<ScreenSize> ParseScreenSize(const std::string& text) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos) return std::nullopt;
    const std::string_view s(text);
    // The split is at the first "x", so "540x960x2" fails here on "960x2".
    auto number = [](std::string_view part, int& out) {
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return !part.empty() && ec == std::errc() && ptr == part.data() + part.size() && out >= 64 && out <= 16384;
    };
    if (!number(s.substr(0, x), w) || !number(s.substr(x + 1), h)) return std::nullopt;
    return ScreenSize{w, h};
}

// The match is exact. "none" is a valid choice, distinct from the empty result for an unknown
// word.
std::optional<SimThen> ParseSimThen(const std::string& text) {
    if (text == "none") return SimThen::None;
    if (text == "next") return SimThen::Next;
    if (text == "retry") return SimThen::Retry;
    return std::nullopt;
}

}  // namespace app
