// The command line's tap lists ("X,Y X,Y ...", and by board "X,Y ... | X,Y ..."): any text is either
// refused with a reason or gives taps that name tiles (no negative coordinate) and that read back the
// same from their own formatting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/sim/sim_options.h"

namespace {

bool Same(const std::vector<engine::Int2>& a, const std::vector<engine::Int2>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

void BoardLists(const std::string& text) {
    std::string error;
    auto boards = app::ParseBoardTaps(text, error);
    if (!boards) {
        if (error.empty()) std::abort();
        return;
    }
    std::string joined;
    for (std::size_t i = 0; i < boards->size(); ++i) {
        for (const auto& tap : (*boards)[i])
            if (tap.x < 0 || tap.y < 0) std::abort();
        if (i > 0) joined += " | ";
        joined += app::FormatTaps((*boards)[i]);
    }
    std::string again;
    auto reread = app::ParseBoardTaps(joined, again);
    if (!reread || reread->size() != boards->size()) std::abort();
    for (std::size_t i = 0; i < boards->size(); ++i)
        if (!Same((*reread)[i], (*boards)[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BoardLists(text);
    std::string error;
    auto taps = app::ParseTaps(text, error);
    if (!taps) {
        if (error.empty()) std::abort();  // refused without saying why
        return 0;
    }
    for (const auto& tap : *taps)
        if (tap.x < 0 || tap.y < 0) std::abort();
    std::string again;
    auto reread = app::ParseTaps(app::FormatTaps(*taps), again);
    if (!reread || reread->size() != taps->size()) std::abort();
    for (std::size_t i = 0; i < taps->size(); ++i)
        if ((*reread)[i].x != (*taps)[i].x || (*reread)[i].y != (*taps)[i].y) std::abort();
    return 0;
}
