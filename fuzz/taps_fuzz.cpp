// The command line's tap list ("X,Y X,Y ..."): any text is either refused with a reason or gives taps
// that name tiles (no negative coordinate) and that read back the same from their own formatting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/sim_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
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
